#pragma once
namespace hs {
// Registers the ad, analytics and service scripts. Idempotent.
void register_services_types();
}  // namespace hs
