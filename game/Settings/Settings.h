#pragma once
// Base of every settings record: a short identifier unique in its category, display texts and pictures.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "game/Settings/SettingsAssets.h"

namespace Game::Settings
{

class ISettings
{
public:
    virtual ~ISettings() = default;
    /// The full identifier ("Resource.Money"), not the short one.
    virtual const std::string& ID() const = 0;
    virtual std::string_view Category() const = 0;
    virtual int NameID() const = 0;
    virtual int DescriptionID() const = 0;
    virtual const SpriteRef& Icon() const = 0;
    virtual const SpriteRef& Image() const = 0;
    virtual std::string GetLocalizedName() const = 0;
    virtual std::string GetLocalizedDescription() const = 0;
};

class Settings : public Engine::Object, public virtual ISettings
{
public:
    std::string m_ID;
    int m_NameID = 0;
    int m_DescriptionID = 0;
    SpriteRef m_Icon;
    SpriteRef m_Image;
    /// Category + "." + m_ID, built when the catalogue files the record.
    std::string m_FullID;

    const std::string& ID() const override { return m_FullID; }
    const std::string& GetFullID() const { return m_FullID; }
    std::string_view Category() const override = 0;
    int NameID() const override { return m_NameID; }
    int DescriptionID() const override { return m_DescriptionID; }
    const SpriteRef& Icon() const override { return m_Icon; }
    const SpriteRef& Image() const override { return m_Image; }
    std::string GetLocalizedName() const final { return OnGetLocalizedName(); }
    std::string GetLocalizedDescription() const final { return OnGetLocalizedDescription(); }

    /// Sets m_FullID from the record's category and short identifier.
    void BuildFullID();

    void Reflect(Engine::FieldVisitor& v) override;

protected:
    virtual std::string OnGetLocalizedName() const;
    virtual std::string OnGetLocalizedDescription() const;
};

/// A data asset listing records in the order the asset gives them.
class SettingsAsset : public Engine::Object
{
public:
    std::vector<std::unique_ptr<Game::Settings::Settings>> Settings;

    /// Where the asset was read from and the line of each record, for reports; empty for assets made
    /// in code.
    std::string SourceFile;
    std::vector<size_t> SourceLines;

    void Reflect(Engine::FieldVisitor& v) override;
};

/// Base of single-record assets such as the global game settings.
class SimpleSettingsAsset : public SettingsAsset
{
};

} // namespace Game::Settings
