/*
 * Drives the template manager sheet through its widgets, found by objectName, over a workflow
 * test's application state, and checks that each action reaches both the in-memory template list
 * and what the template store loads back. The fixture opens a sheet owned by the test, looks up
 * its children, reads the store, and builds templates with a fresh id, content taken from the name
 * and no description. The first test covers the empty sheet and when Save is enabled. The second
 * covers selection, deletion, the add button and overwriting a template in place.
 */
#include "UiTestSupport.h"

#include "core/AppPaths.h"
#include "persistence/TemplateStore.h"
#include "submission/TemplateManager.h"
#include "submission/TemplateManagerSheetView.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

class TemplateSheetTest : public WorkflowTest
{
public:
    // Ownership passes to the test, so the sheet is destroyed when the test's pointer goes out of
    // scope; showing it lets the isVisible checks on its children hold.
    std::unique_ptr<TemplateManagerSheetView> open()
    {
        auto sheet = std::make_unique<TemplateManagerSheetView>(state.get());
        sheet->show();
        return sheet;
    }

    // Static, unlike ScreenTest's find, so it searches the given sheet rather than the window; a
    // missing child records a failure naming the objectName and still returns null.
    template <typename T> static T *find(QWidget *sheet, const QString &name)
    {
        T *found = sheet->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    // Loads the templates back through the store, so comparing the result with state->templates()
    // shows whether the last change was persisted.
    QList<RequirementTemplate> stored() const { return state->templateStore().load(); }

    // Content is the name followed by " 内容" and there is no description; for example, make("A")
    // gives content "A 内容". Each call draws a new UUID, so equal names still give distinct
    // templates.
    static RequirementTemplate make(const QString &name)
    {
        return {QUuid::createUuid(), name, name + u" 内容"_s, std::nullopt};
    }
};

} // namespace

TEST_F(TemplateSheetTest, emptySheetThenSaveCreatesAtTheEnd)
{
    auto sheet = open();
    EXPECT_TRUE(find<QWidget>(sheet.get(), u"templateEmptyLabel"_s)->isVisible());
    EXPECT_FALSE(find<QPushButton>(sheet.get(), u"templateSaveButton"_s)->isEnabled());
    EXPECT_FALSE(find<QPushButton>(sheet.get(), u"templateDeleteButton"_s)->isEnabled());

    // Save stays disabled here because the content is still empty; the surrounding spaces are
    // trimmed only in the stored name.
    find<QLineEdit>(sheet.get(), u"templateNameField"_s)->setText(u"  付款条款  "_s);
    EXPECT_FALSE(find<QPushButton>(sheet.get(), u"templateSaveButton"_s)->isEnabled());
    find<QPlainTextEdit>(sheet.get(), u"templateContentEditor"_s)->setPlainText(u"   "_s);
    EXPECT_FALSE(find<QPushButton>(sheet.get(), u"templateSaveButton"_s)->isEnabled()) << "blank content";
    find<QPlainTextEdit>(sheet.get(), u"templateContentEditor"_s)->setPlainText(u"重点关注付款期限"_s);
    // A description of only spaces is stored as no description, as the nullopt check after saving
    // shows.
    find<QLineEdit>(sheet.get(), u"templateDescriptionField"_s)->setText(u"   "_s);
    ASSERT_TRUE(find<QPushButton>(sheet.get(), u"templateSaveButton"_s)->isEnabled());
    find<QPushButton>(sheet.get(), u"templateSaveButton"_s)->click();

    ASSERT_EQ(state->templates().size(), 1);
    EXPECT_EQ(state->templates().first().name, u"付款条款"_s);
    EXPECT_EQ(state->templates().first().description, std::nullopt);
    EXPECT_EQ(stored(), state->templates());
    // The field keeps what was typed; the stored name is trimmed.
    EXPECT_EQ(find<QLineEdit>(sheet.get(), u"templateNameField"_s)->text(), u"  付款条款  "_s);
    // The new template is appended to an empty list, so it becomes both the manager's selection
    // and the list's current row 0.
    EXPECT_EQ(sheet->manager().listSelection(), state->templates().first().id);
    EXPECT_EQ(find<QListWidget>(sheet.get(), u"templateList"_s)->currentRow(), 0);
    EXPECT_EQ(find<QLabel>(sheet.get(), u"templateInlineMessage"_s)->text(), u"模板已保存。"_s);
    EXPECT_TRUE(find<QPushButton>(sheet.get(), u"templateDeleteButton"_s)->isEnabled());
}

TEST_F(TemplateSheetTest, createDeleteAndSelectionCases)
{
    // The order is A, B, C, so deleting the middle row leaves C at index 1.
    state->setTemplates({make(u"A"_s), make(u"B"_s), make(u"C"_s)});
    auto sheet = open();
    // The first template is in the editor when the sheet opens.
    EXPECT_EQ(find<QLineEdit>(sheet.get(), u"templateNameField"_s)->text(), u"A"_s);

    // Selecting the second row loads it; deleting it loads the first again.
    find<QListWidget>(sheet.get(), u"templateList"_s)->setCurrentRow(1);
    EXPECT_EQ(find<QLineEdit>(sheet.get(), u"templateNameField"_s)->text(), u"B"_s);
    find<QPushButton>(sheet.get(), u"templateDeleteButton"_s)->click();
    ASSERT_EQ(state->templates().size(), 2);
    EXPECT_EQ(state->templates()[1].name, u"C"_s);
    EXPECT_EQ(find<QLineEdit>(sheet.get(), u"templateNameField"_s)->text(), u"A"_s);
    EXPECT_EQ(find<QLabel>(sheet.get(), u"templateInlineMessage"_s)->text(), u"模板已删除。"_s);
    EXPECT_EQ(stored().size(), 2);

    // + discards the unsaved edit and stores an untitled template with empty content at once.
    QTest::keyClicks(find<QLineEdit>(sheet.get(), u"templateNameField"_s), u" edited"_s);
    // keyClicks appends to the text already in the field, so the draft name becomes "A edited"
    // before + discards it.
    EXPECT_EQ(sheet->manager().draftName(), u"A edited"_s);
    // The language is switched before pressing +, so the untitled name and the inline message come
    // out in English.
    L::current = AppLanguage::english;
    find<QToolButton>(sheet.get(), u"templateAddButton"_s)->click();
    ASSERT_EQ(state->templates().size(), 3);
    // Index 0 still reads "A", which shows that the unsaved " edited" was dropped rather than
    // stored.
    EXPECT_EQ(state->templates()[0].name, u"A"_s);
    EXPECT_EQ(state->templates()[2].name, u"Untitled template"_s);
    EXPECT_EQ(state->templates()[2].content, QString());
    EXPECT_EQ(stored().size(), 3);
    EXPECT_EQ(find<QLabel>(sheet.get(), u"templateInlineMessage"_s)->text(),
              u"Created untitled template. Edit and save."_s);
    // Save is disabled because the new template's content is empty, the same rule as on the empty
    // sheet.
    EXPECT_FALSE(find<QPushButton>(sheet.get(), u"templateSaveButton"_s)->isEnabled());

    // Editing the selected template overwrites it in place.
    find<QPlainTextEdit>(sheet.get(), u"templateContentEditor"_s)->setPlainText(u"Check penalties"_s);
    // The selection is the new template at index 2, so saving replaces it instead of appending,
    // and the count stays 3.
    find<QPushButton>(sheet.get(), u"templateSaveButton"_s)->click();
    ASSERT_EQ(state->templates().size(), 3);
    EXPECT_EQ(state->templates()[2].content, u"Check penalties"_s);

    // Deleting every template clears the editor.
    for (int i = 0; i < 3; ++i)
        find<QPushButton>(sheet.get(), u"templateDeleteButton"_s)->click();
    // While any templates remain, each delete leaves another one selected, so the three clicks
    // above empty the list.
    EXPECT_TRUE(state->templates().isEmpty());
    EXPECT_EQ(find<QLineEdit>(sheet.get(), u"templateNameField"_s)->text(), QString());
    EXPECT_EQ(find<QLabel>(sheet.get(), u"templateInlineMessage"_s)->text(), u"Template deleted."_s);
    EXPECT_TRUE(find<QWidget>(sheet.get(), u"templateEmptyLabel"_s)->isVisible());
    EXPECT_FALSE(find<QPushButton>(sheet.get(), u"templateDeleteButton"_s)->isEnabled());
}
