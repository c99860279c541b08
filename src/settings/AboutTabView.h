#pragma once

#include "settings/LinkOpener.h"

#include <QString>
#include <QWidget>

// The about tab: version and build of this build, the copyright line and the contact address.
class AboutTabView : public QWidget
{
    Q_OBJECT

public:
    static QString contactAddress();
    static QString copyrightLine();
    // "—" when the build named no value.
    static QString versionText();
    static QString buildText();

    explicit AboutTabView(LinkOpener openLink, QWidget *parent = nullptr);

private:
    LinkOpener m_openLink;
};
