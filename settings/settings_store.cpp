#include "settings/settings_store.h"

namespace kb::settings {

void LoadSettings() {}

void SaveSettings() {}

}  // namespace kb::settings
