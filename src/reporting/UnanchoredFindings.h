#pragma once

#include "reporting/WordMarkup.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The list at the end of a commented contract of the findings that have no place in it: a
// heading, then each finding's paragraphs, its first paragraph in bold as its title.
namespace UnanchoredFindings {

// headingStyle: the id of the document's "heading 1" style; without one the heading is made
// to look like one (bold, larger, outline level 1) so that it still shows in the navigation.
// Either way it takes no number from a numbering the style has.
QString markup(const WordMarkup &word, const QString &heading, const std::optional<QString> &headingStyle,
               const QList<QStringList> &findings);

} // namespace UnanchoredFindings
