/*
 * Builds the status line of a result row from its test status.
 */
#include "settings/ModelTestResult.h"

using namespace Qt::StringLiterals;

QString ModelTestResult::statusText() const
{
    return status.isSuccess() ? u"连接成功"_s : u"失败："_s + status.message;
}
