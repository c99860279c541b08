#pragma once

#include <QString>

// Answers shaped like the model's (Chinese contract review) for the benchmark and screenshots.
namespace SampleAnswers {

QString overview();
QString riskTable();
QString flowchart();
// A long answer of about the given number of characters, with headings, lists and risk tables.
QString longAnswer(int characters);

} // namespace SampleAnswers
