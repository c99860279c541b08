#include "settings/AboutTabView.h"

#include "core/BuildInfo.h"
#include "core/L.h"
#include "look/UiStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// An empty build value becomes an em dash, so the row reads "Version —" instead of a bare "Version
// ". A value such as "1.2" passes through unchanged.
QString orDash(const char *value)
{
    const QString text = QString::fromUtf8(value);
    return text.isEmpty() ? u"—"_s : text;
}

} // namespace

QString AboutTabView::contactAddress()
{
    return u"support@pactorareview.app"_s;
}

QString AboutTabView::copyrightLine()
{
    return u"Copyright © 2026 PactoraReview. All rights reserved."_s;
}

QString AboutTabView::versionText()
{
    return orDash(BuildInfo::version);
}

QString AboutTabView::buildText()
{
    return orDash(BuildInfo::build);
}

AboutTabView::AboutTabView(LinkOpener openLink, QWidget *parent)
    : QWidget(parent)
    , m_openLink(std::move(openLink))
{
    setObjectName(u"aboutTab"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(6);
    column->addWidget(UiStyle::wrappingLabel(L::text(u"版本信息"_s, u"Version Info"_s), UiStyle::Text::headline, this));

    auto *versionRow = new QHBoxLayout;
    versionRow->setSpacing(12);
    auto *version = UiStyle::label(u"Version "_s + versionText(), UiStyle::Text::callout, this);
    version->setObjectName(u"versionLabel"_s);
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *build = UiStyle::label(u"Build "_s + buildText(), UiStyle::Text::caption, this, true);
    build->setObjectName(u"buildLabel"_s);
    build->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Baseline alignment keeps the callout-size version and the smaller caption-size build text on
    // one line of type.
    versionRow->addWidget(version, 0, Qt::AlignBaseline);
    versionRow->addWidget(build, 0, Qt::AlignBaseline);
    versionRow->addStretch(1);
    column->addLayout(versionRow);

    auto *copyright = UiStyle::wrappingLabel(copyrightLine(), UiStyle::Text::caption, this, true);
    copyright->setObjectName(u"copyrightLabel"_s);
    column->addWidget(copyright);

    // Under StrictMode, an address holding characters a URL may not contain fails isValid, and the
    // whole contact row is left out.
    const QUrl mail(u"mailto:"_s + contactAddress(), QUrl::StrictMode);
    if (mail.isValid()) {
        auto *contactRow = new QHBoxLayout;
        contactRow->setSpacing(4);
        contactRow->addWidget(UiStyle::label(u"✉"_s, UiStyle::Text::caption, this, true));
        auto *link = UiStyle::label(QString(), UiStyle::Text::caption, this, true);
        link->setObjectName(u"contactLink"_s);
        link->setTextFormat(Qt::RichText);
        // The href holds the fully encoded URL and the visible text holds the escaped address, so
        // a < or & in the address cannot turn into markup.
        link->setText(
            u"<a href=\"%1\">%2</a>"_s.arg(mail.toString(QUrl::FullyEncoded), contactAddress().toHtmlEscaped()));
        link->setAccessibleName(contactAddress());
        link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        // The lambda captures mail, so the opener gets the URL the link was built from; the href
        // string passed by the signal is ignored.
        connect(link, &QLabel::linkActivated, this, [this, mail](const QString &) { m_openLink(mail); });
        contactRow->addWidget(link);
        contactRow->addStretch(1);
        column->addLayout(contactRow);
    }
    column->addStretch(1);
}
