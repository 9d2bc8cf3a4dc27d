#pragma once
// Identifiers and addresses of the outside services, kept in the content ("Settings/ServiceSettings"):
// the advertising service's game identifier, the pages the legal dialog opens and the maker's home page
// and service pages the social view opens.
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
    std::string WebURL;
    /// The maker's profile on a short-message network.
    std::string MicroblogURL;
    std::string VideoChannelURL;
    /// An invitation to the maker's chat server.
    std::string ChatServerURL;
    std::string ShortVideoURL;
    std::string PhotosURL;

    void Reflect(Engine::FieldVisitor& v)
    {
        NJ_FIELD(v, GameID);
        NJ_FIELD(v, PrivacyPolicyURL);
        NJ_FIELD(v, TermsOfUseURL);
        NJ_FIELD(v, WebURL);
        NJ_FIELD(v, MicroblogURL);
        NJ_FIELD(v, VideoChannelURL);
        NJ_FIELD(v, ChatServerURL);
        NJ_FIELD(v, ShortVideoURL);
        NJ_FIELD(v, PhotosURL);
    }

    /// The record, read once from the content; empty values (reported) when it cannot be read.
    static const ServiceSettings& Get();
    /// Forgets the record so that the next Get reads it again, or uses `replacement` when one is given.
    static void Reset(const ServiceSettings* replacement = nullptr);
};

} // namespace Game::Marketing
