// The consent module of the mobile-ads SDK: request parameters with debug settings, the
// consent-information update, the consent status, and the consent form that the game loads
// and shows. Callbacks arrive later and are delivered in the world's events stage.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::adsdk::consent {

enum class DebugGeography { Disabled, EEA, NotEEA };

struct ConsentDebugSettings {
    DebugGeography debugGeography = DebugGeography::Disabled;
    /// Devices for which the debug geography counts; other devices keep their real region.
    std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    ConsentDebugSettings debugSettings;
};

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };

struct FormError {
    int code = 0;
    std::string message;
};

/// @name Consent information
/// Asks where the player is and what they chose; `done` gets an error or nothing.
void update(const ConsentRequestParameters& parameters,
            std::function<void(std::optional<FormError>)> done);
/// Known after the first update: a form exists for the player's region.
bool isConsentFormAvailable();
ConsentStatus consentStatus();
/// The player agreed to personalised ads; false before any choice.
bool personalisedAdsAllowed();

/// A form the game shows over itself. Showing it dismisses it when the player chooses.
class ConsentForm {
  public:
    using LoadCallback =
        std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)>;
    static void load(LoadCallback done);
    /// `dismissed` gets an error (another form is open, or this one was shown already) or
    /// nothing once the player has chosen.
    void show(std::function<void(std::optional<FormError>)> dismissed);

  private:
    bool used_ = false;
};

}  // namespace engine::adsdk::consent
