#pragma once
// Identifiers and addresses of the outside services, kept in the content ("Settings/ServiceSettings"):
// the advertising service's game identifier and the pages the legal dialog opens.
#include <string>

#include "engine/core/Reflection.h"

namespace Game::Marketing
{

class ServiceSettings
{
public:
    static constexpr const char* PATH = "Settings/ServiceSettings";

    /// The app's game identifier at the advertising service, seven decimal digits.
    std::string GameID;
    std::string PrivacyPolicyURL;
    std::string TermsOfUseURL;

    void Reflect(Engine::FieldVisitor& v)
    {
        NJ_FIELD(v, GameID);
        NJ_FIELD(v, PrivacyPolicyURL);
        NJ_FIELD(v, TermsOfUseURL);
    }

    /// The record, read once from the content; empty values (reported) when it cannot be read.
    static const ServiceSettings& Get();
    /// Forgets the record so that the next Get reads it again, or uses `replacement` when one is given.
    static void Reset(const ServiceSettings* replacement = nullptr);
};

} // namespace Game::Marketing
