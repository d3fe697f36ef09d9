// The ads module's registration.
#pragma once

namespace contrail {

/// Registers AdsManager with the component registry.
void registerAdsComponents();

}  // namespace contrail
