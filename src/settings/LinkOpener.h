#pragma once

#include "look/ExternalLinks.h"

// What the settings sheet opens links with (the system's, or a test's).
using LinkOpener = ExternalLinks::Opener;
