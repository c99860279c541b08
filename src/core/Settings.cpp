/*
 * Maps the provider mode to its stored string; any mode other than custom is written as
 * "deepseek".
 */
#include "core/Settings.h"

using namespace Qt::StringLiterals;

QString Settings::providerModeRawValue(ProviderMode mode)
{
    return mode == ProviderMode::custom ? u"custom"_s : u"deepseek"_s;
}
