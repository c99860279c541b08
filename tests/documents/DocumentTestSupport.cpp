#include "DocumentTestSupport.h"

#include "support/TempHome.h"

#include <QFile>

using namespace Qt::StringLiterals;

QString documentFixture(const QString &name)
{
    return testDataPath(u"documents/"_s + name);
}

QString ScratchFolder::write(const QString &name, const QByteArray &bytes) const
{
    const QString full = path(name);
    TempHome::writeFile(full, bytes);
    return full;
}

QString ScratchFolder::copyFixture(const QString &fixture, const QString &name) const
{
    const QString full = path(name);
    QFile::copy(documentFixture(fixture), full);
    return full;
}

std::optional<ReviewError> errorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const ReviewError &error) {
        return error;
    }
    return std::nullopt;
}
