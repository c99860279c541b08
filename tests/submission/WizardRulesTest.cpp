/*
 * Tests the rules of a four-step submission wizard (file, position, requirements, confirm) and the
 * status texts shown around a review, in both languages. Helper functions build one WizardInputs
 * snapshot per stage. ready, failed and readyWithoutStance start from parsing, so all of them
 * share the file name and the stance. Each test builds SubmissionRules from a snapshot and checks
 * which steps open, when Next is enabled, how steps are drawn, where the active step is clamped
 * and what the summaries say. LanguageGuard switches L::current for one scope; assertions outside
 * a guard expect Chinese.
 */
#include "core/L.h"
#include "submission/StatusCard.h"
#include "submission/SubmissionSteps.h"
#include "workflow/StatusTexts.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The destructor always restores Chinese, not the language that was set before, and the checks
// after each guarded block depend on that.
struct LanguageGuard {
    explicit LanguageGuard(AppLanguage language) { L::current = language; }
    ~LanguageGuard() { L::current = AppLanguage::chinese; }
};

// Default inputs: no file selected and nothing loaded.
WizardInputs noFile()
{
    return {};
}

// A file is chosen and its parse is still running; the stance is already filled in.
WizardInputs parsing()
{
    WizardInputs in;
    in.fileSelected = true;
    in.selectedFileName = u"contract.pdf"_s;
    in.isPreparingDocument = true;
    in.sanitizedReviewPosition = u"甲方"_s;
    return in;
}

WizardInputs ready()
{
    WizardInputs in = parsing();
    in.isPreparingDocument = false;
    // 12840 is the figure the summaries show as the character count.
    in.loadedDocument = LoadedDocument{DocumentKind::pdf, u"text"_s, 12840, 3379};
    return in;
}

WizardInputs failed()
{
    WizardInputs in = parsing();
    in.isPreparingDocument = false;
    // A finished parse with an error and no loaded document.
    in.preparationError = ReviewError::emptyDocument();
    return in;
}

WizardInputs readyWithoutStance()
{
    WizardInputs in = ready();
    // A stance of only whitespace counts as blank.
    in.sanitizedReviewPosition = u"  \n"_s;
    return in;
}

} // namespace

TEST(WizardRules, whichStepsAreOpenAndWhenNextIsEnabled)
{
    using S = SubmissionStep;
    struct Case {
        const char *name;
        WizardInputs in;
        // Both lists are indexed by int(step), so SubmissionSteps::all() must yield steps whose
        // values are 0 to 3 in the order file, position, requirements, confirm.
        QList<bool> access;  // file, position, requirements, confirm
        QList<bool> advance; // file, position, requirements, confirm
    };
    // While parsing, position and requirements can already be opened, but confirm cannot, and
    // requirements cannot advance until a document has loaded. After a parse error, only the file
    // step opens.
    const QList<Case> cases{
        {"no file", noFile(), {true, false, false, false}, {false, false, false, false}},
        {"parsing", parsing(), {true, true, true, false}, {true, true, false, false}},
        {"ready", ready(), {true, true, true, true}, {true, true, true, false}},
        {"parse error", failed(), {true, false, false, false}, {false, true, false, false}},
        {"ready, blank stance", readyWithoutStance(), {true, true, true, false}, {true, false, false, false}},
    };
    for (const Case &c : cases) {
        const SubmissionRules rules(c.in);
        for (S step : SubmissionSteps::all()) {
            EXPECT_EQ(rules.canAccess(step), c.access[int(step)]) << c.name << " step " << int(step);
            EXPECT_EQ(rules.canAdvance(step), c.advance[int(step)]) << c.name << " step " << int(step);
        }
    }
}

TEST(WizardRules, stepStatesAndTheRequirementsStepCountingAsDoneOnceTheUserIsPastIt)
{
    using S = SubmissionStep;
    using V = StepVisualState;
    const SubmissionRules none(noFile());
    // With no file, file is the current step and every later step is locked.
    EXPECT_EQ(none.stepState(S::file, S::file), V::current);
    for (S step : {S::position, S::requirements, S::confirm})
        EXPECT_EQ(none.stepState(step, S::file), V::locked);

    const SubmissionRules r(ready());
    EXPECT_EQ(r.stepState(S::file, S::position), V::completed);
    EXPECT_EQ(r.stepState(S::position, S::position), V::current);
    EXPECT_EQ(r.stepState(S::requirements, S::position), V::available);
    EXPECT_EQ(r.stepState(S::confirm, S::position), V::available);
    // Nothing typed, but the user moved on to the confirm step.
    EXPECT_EQ(r.stepState(S::requirements, S::confirm), V::completed);

    WizardInputs typed = ready();
    typed.combinedAdditionalRequest = u"付款"_s;
    // Text in the additional request marks the requirements step completed even while the user is
    // still on position.
    EXPECT_EQ(SubmissionRules(typed).stepState(S::requirements, S::position), V::completed);
    // A parse still running leaves the file step accessible but not completed.
    EXPECT_EQ(SubmissionRules(parsing()).stepState(S::file, S::position), V::available);
}

// An active step the inputs no longer allow is moved back. A blank stance sends confirm or
// requirements back to position, and a running parse caps the active step at requirements.
TEST(WizardRules, clampingTheActiveStep)
{
    using S = SubmissionStep;
    struct Case {
        const char *name;
        WizardInputs in;
        S active;
        S expected;
    };
    const QList<Case> cases{
        {"no file", noFile(), S::confirm, S::file},
        {"parse error", failed(), S::requirements, S::file},
        {"stance cleared on confirm", readyWithoutStance(), S::confirm, S::position},
        {"stance cleared on requirements", readyWithoutStance(), S::requirements, S::position},
        {"stance cleared on position", readyWithoutStance(), S::position, S::position},
        {"ready stays", ready(), S::confirm, S::confirm},
        {"confirm while parsing", parsing(), S::confirm, S::requirements},
        {"requirements while parsing", parsing(), S::requirements, S::requirements},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SubmissionRules(c.in).clampActiveStep(c.active), c.expected) << c.name;
}

TEST(WizardRules, confirmSummariesInBothLanguages)
{
    {
        const LanguageGuard english(AppLanguage::english);
        // English file summary: the name, the document kind, and the character count from the
        // loaded document.
        EXPECT_EQ(SubmissionRules(ready()).fileSummaryText(), u"contract.pdf | PDF | · Characters: 12840"_s);
        EXPECT_EQ(SubmissionRules(ready()).documentDetailText(), u"Type: PDF · Characters: 12840"_s);
        EXPECT_EQ(SubmissionRules(parsing()).fileSummaryText(), u"Parsing..."_s);
        EXPECT_EQ(SubmissionRules(noFile()).fileSummaryText(), u"Not selected"_s);
        EXPECT_EQ(SubmissionRules(ready()).additionalSummaryText(), u"Not added"_s);
        // After a parse error, the file summary is the error's own description.
        EXPECT_EQ(SubmissionRules(failed()).fileSummaryText(), ReviewError::emptyDocument().errorDescription());
    }
    // Back outside the guard, so the Chinese forms are expected.
    EXPECT_EQ(SubmissionRules(ready()).fileSummaryText(), u"contract.pdf | PDF | · 字符数 12840"_s);
    EXPECT_EQ(SubmissionRules(ready()).documentDetailText(), u"类型：PDF · 字符数 12840"_s);
    WizardInputs loadedOnlyName = ready();
    loadedOnlyName.loadedDocument.reset();
    // Without a loaded document, the summary falls back to the file name alone.
    EXPECT_EQ(SubmissionRules(loadedOnlyName).fileSummaryText(), u"contract.pdf"_s);
    WizardInputs typed = ready();
    typed.combinedAdditionalRequest = u"\n  重点关注付款  \n"_s;
    // The additional request is shown trimmed of the surrounding newlines and spaces.
    EXPECT_EQ(SubmissionRules(typed).additionalSummaryText(), u"重点关注付款"_s);
    EXPECT_EQ(SubmissionRules(readyWithoutStance()).positionSummaryText(), u"未填写"_s);
}

TEST(StatusTexts, resultsHeaderAndStatusCardInBothLanguages)
{
    EXPECT_EQ(StatusTexts::documentLine(DocumentKind::pdf, 12840), u"文档类型：PDF ｜ 字符数 12840"_s);
    EXPECT_EQ(StatusTexts::loadingLabel(QString()), u"正在审核 …"_s);
    EXPECT_EQ(StatusCard::of(ReviewStatus::loading(QString())).message, u"模型正在分析 ，预计几分钟内完成。"_s);
    // Both review-time checks use this one moment, 3 March 2025 at 09:05, formatted with the
    // locale passed in.
    const QDateTime at(QDate(2025, 3, 3), QTime(9, 5));
    EXPECT_EQ(StatusTexts::reviewTimeLine(at, QLocale(QLocale::Chinese, QLocale::China)),
              u"审核时间：2025年3月3日 09:05"_s);
    {
        const LanguageGuard english(AppLanguage::english);
        EXPECT_EQ(StatusTexts::documentLine(DocumentKind::pdf, 12840), u"Document Type: PDF | Characters: 12840"_s);
        EXPECT_EQ(StatusTexts::documentLine(DocumentKind::plainText, 3), u"Document Type: TXT 文本 | Characters: 3"_s);
        EXPECT_EQ(StatusTexts::loadingLabel(u"lease.pdf"_s), u"Reviewing lease.pdf…"_s);
        EXPECT_EQ(StatusCard::of(ReviewStatus::loading(u"a.pdf"_s)).message,
                  u"Model is analyzing a.pdf, expected to complete in a few minutes."_s);
        EXPECT_EQ(StatusTexts::reviewTimeLine(at, QLocale(QLocale::English, QLocale::UnitedStates)),
                  u"Review Time: Mar 3, 2025 at 9:05 AM"_s);
        // A service error with an empty message is expected to show a generic
        // retry-or-check-settings text.
        EXPECT_EQ(StatusCard::of(ReviewStatus::failure(ReviewError::serviceError(QString()))).message,
                  u"An unknown error occurred, please retry or check settings."_s);
    }
}
