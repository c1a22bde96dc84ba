/*
 * Constructs and counts the control, and saves, loads and resets its persisted state.
 * DoPropExchange serves both directions through one set of calls, and OnResetState puts back the
 * extent and version it fills.
 */
#include "control/shell/shell.h"

namespace tarnel {

extern int32_t liveObjects;

ShellControl::ShellControl(Host& host, Clock& clock, Tone& tone)
    : control(host, clock, tone), host_(host) {
    liveObjects++;
}

ShellControl::~ShellControl() {
    liveObjects--;
}

void ShellControl::DoPropExchange(PropExchange& exchange) {
    // Saving always writes the current version, whatever was loaded.
    int64_t version = kPersistedVersion;
    exchange.exchange("_Version", version, kPersistedVersion);
    // Only a load may change loadedVersion. While saving, version is just the number being
    // written, so loadedVersion keeps what the last load or reset left.
    if (exchange.loading()) loadedVersion = version;
    Extent defaults;
    exchange.exchange("_ExtentX", extent.width, defaults.width);
    exchange.exchange("_ExtentY", extent.height, defaults.height);
    int64_t stockProperties = 0;  // the control has no stock properties
    exchange.exchange("_StockProps", stockProperties, 0);
}

void ShellControl::OnResetState() {
    extent = Extent{};
    loadedVersion = kPersistedVersion;
    host_.requestRepaint();
}

std::unique_ptr<ShellControl> ControlFactory::create(Host& host, Clock& clock, Tone& tone) const {
    return std::make_unique<ShellControl>(host, clock, tone);
}

}  // namespace tarnel
