#include "settings/Preferences.h"
