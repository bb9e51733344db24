/*
 * Runs the kit's dialogs without a user. A test first queues steps in a DialogScript, then makes
 * the call that opens a dialog; that call returns only when the dialog has closed, so the steps
 * must be in place before it. The steps are used in order, one for each dialog, and copy what the
 * dialog shows into local variables that the test compares afterwards. The last group builds
 * DialogFrame directly and measures it while it is open.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include "app/ui/shell/davo_app.h"
#include "support/pictures.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/bottom_sheet.h"
#include "ui/kit/confirm_dialogs.h"
#include "ui/kit/date_picker.h"
#include "ui/kit/dialog_seam.h"
#include "ui/kit/prompt_dialogs.h"

using namespace davo;
using test::DialogScript;

TEST(DeleteConfirm, TextsAndAnswers) {
    QWidget parent;
    QString title, message, cancel, confirm;
    DialogScript script;
    // The four steps meet the four calls below in order: confirm gives true, while cancel,
    // dismissal and no answer give false.
    script
        .then([&](QDialog& d) {
            title = DialogScript::textOf(d, "dialog-title");
            message = DialogScript::textOf(d, "dialog-message");
            cancel = d.findChild<QAbstractButton*>("dialog-cancel")->text();
            confirm = d.findChild<QAbstractButton*>("dialog-confirm")->text();
            DialogScript::pressButton(d, "dialog-confirm");
        })
        .press("dialog-cancel")
        .dismiss()
        .then([&](QDialog& d) {
            // Overwrites the texts of the first dialog, so the later checks of title and message
            // speak of the fourth one.
            title = DialogScript::textOf(d, "dialog-title");
            message = DialogScript::textOf(d, "dialog-message");
        });

    // The extra sentence follows the name after an empty line. Without it, as in the fourth call,
    // the message ends after its first sentence.
    EXPECT_TRUE(showDeleteConfirm(&parent, "Isparta Eczanesi", QString("Bağlı kayıtlar da gider.")));
    EXPECT_EQ(title, "Silinsin mi?");
    EXPECT_EQ(message, "\"Isparta Eczanesi\" kalıcı olarak silinecek.\n\nBağlı kayıtlar da gider.");
    EXPECT_EQ(cancel, "Vazgeç");
    EXPECT_EQ(confirm, "Sil");
    EXPECT_FALSE(showDeleteConfirm(&parent, "A"));
    EXPECT_FALSE(showDeleteConfirm(&parent, "A"));
    // Left open without an answer: closed like a tap outside, which answers no.
    EXPECT_FALSE(showDeleteConfirm(&parent, "B", std::nullopt, "Kayıt silinsin mi?"));
    EXPECT_EQ(title, "Kayıt silinsin mi?");
    EXPECT_EQ(message, "\"B\" kalıcı olarak silinecek.");
    // No dialog opened beyond those the steps were queued for.
    EXPECT_EQ(script.unexpected(), 0);
}

TEST(PromptText, GivesTextAsTypedOrNone) {
    QWidget parent;
    QString prefilled;
    DialogScript script;
    script
        .then([&](QDialog& d) {
            prefilled = DialogScript::textOf(d, "dialog-field");
            // Emptying the prefilled field and confirming is an answer in itself, not a cancel.
            DialogScript::fill(d, "dialog-field", "");
            DialogScript::pressButton(d, "dialog-confirm");
        })
        .then([](QDialog& d) {
            DialogScript::fill(d, "dialog-field", "  Yeni ad ");
            DialogScript::pressButton(d, "dialog-confirm");
        })
        .dismiss();
    // A caller must be able to tell "cleared" from "cancelled": the first is an optional holding
    // an empty string, the second is nullopt.
    const auto cleared = promptText(&parent, "Kök", "Yeniden adlandır");
    EXPECT_EQ(prefilled, "Kök");
    ASSERT_TRUE(cleared.has_value());
    EXPECT_TRUE(cleared->isEmpty());
    // The spaces at both ends come back untouched, so trimming is left to the caller.
    EXPECT_EQ(promptText(&parent, "Kök", "Yeniden adlandır"), QString("  Yeni ad "));
    EXPECT_EQ(promptText(&parent, "Kök", "Yeniden adlandır"), std::nullopt);
}

TEST(PromptTwoFields, LinkTitleAndUrl) {
    QWidget parent;
    QString title;
    DialogScript script;
    script
        .then([&](QDialog& d) {
            title = DialogScript::textOf(d, "dialog-title");
            // The trailing space is there to show that this prompt does not trim either.
            DialogScript::fill(d, "dialog-field", "TİTCK ");
            DialogScript::fill(d, "dialog-field-2", "https://titck.gov.tr");
            DialogScript::pressButton(d, "dialog-confirm");
        })
        .press("dialog-cancel");
    const auto link = promptTwoFields(&parent);
    EXPECT_EQ(title, "Link Ekle");
    ASSERT_TRUE(link.has_value());
    EXPECT_EQ(link->first, "TİTCK ");
    EXPECT_EQ(link->second, "https://titck.gov.tr");
    // Cancelling gives no pair at all, rather than a pair of empty strings.
    EXPECT_EQ(promptTwoFields(&parent), std::nullopt);
}

TEST(ConfirmWithPassword, WrongPasswordKeepsTheDialogOpen) {
    QWidget parent;
    QStringList tried;
    QString errorAfterWrong;
    bool stillOpen = false;
    DialogScript script;
    // One step holds both attempts, because a wrong password does not close the dialog and so no
    // second one opens.
    script.then([&](QDialog& d) {
        auto* field = d.findChild<QLineEdit*>("dialog-password");
        EXPECT_EQ(field->echoMode(), QLineEdit::Password);
        DialogScript::fill(d, "dialog-password", "yanlis");
        DialogScript::pressButton(d, "dialog-confirm");
        // The check runs within the button press, so the error and the visibility can be read at
        // once, before the right password closes the dialog.
        errorAfterWrong = DialogScript::textOf(d, "dialog-error");
        stillOpen = d.isVisible();
        DialogScript::fill(d, "dialog-password", "dogru");
        DialogScript::pressButton(d, "dialog-confirm");
    });
    const bool ok = confirmWithPassword(
        &parent, "Kasayı açmak için şifrenizi girin.", "Şifre onayı",
        [&](const QString& p) {
            tried << p;
            return p == "dogru";
        },
        "Aç");
    EXPECT_TRUE(ok);
    EXPECT_EQ(errorAfterWrong, "Şifre hatalı.");
    EXPECT_TRUE(stillOpen);
    // The callback saw both passwords in the order typed, each of them once.
    EXPECT_EQ(tried, QStringList({"yanlis", "dogru"}));
}

TEST(ConfirmWithPassword, EnterChecksOnce) {
    // Every check of a wrong password counts as a failed login, so one key press is one check.
    QWidget parent;
    QStringList tried;
    DialogScript script;
    script.then([&](QDialog& d) {
        auto* field = d.findChild<QLineEdit*>("dialog-password");
        field->setText("yanlis");
        // If both the field and a default button answered to Return, "yanlis" would appear twice
        // in the list of tried passwords.
        QTest::keyClick(field, Qt::Key_Return);
        field->setText("dogru");
        QTest::keyClick(field, Qt::Key_Return);
    });
    EXPECT_TRUE(confirmWithPassword(&parent, "m", "t", [&](const QString& p) {
        tried << p;
        return p == "dogru";
    }));
    EXPECT_EQ(tried, QStringList({"yanlis", "dogru"}));
}

TEST(ConfirmWithPassword, NobodyToCheckAnswersNoWithoutDialog) {
    QWidget parent;
    DialogScript script;
    // An empty function means there is nothing to check against: the answer is no, and the script
    // confirms that no dialog was shown.
    EXPECT_FALSE(confirmWithPassword(&parent, "m", "t", {}));
    EXPECT_TRUE(script.seen().isEmpty());
}

TEST(PickDate, TurkishCalendarWithinLimits) {
    QWidget parent;
    QDate shownStart;
    QLocale locale;
    DialogScript script;
    script
        .then([&](QDialog& d) {
            auto* cal = d.findChild<QCalendarWidget*>("date-picker-calendar");
            shownStart = cal->selectedDate();
            locale = cal->locale();
            cal->setSelectedDate(QDate(2031, 1, 1));  // past the limit: clamped
            DialogScript::pressButton(d, "dialog-confirm");
        })
        .press("dialog-cancel");
    // The arguments are the start date, the first day and the last day. The start of 2020 lies
    // before the first day, so the calendar opens on 1 January 2024; the choice in 2031 comes back
    // as 31 December 2024.
    const auto picked = pickDate(&parent, QDate(2020, 1, 1), QDate(2024, 1, 1), QDate(2024, 12, 31));
    EXPECT_EQ(shownStart, QDate(2024, 1, 1));
    EXPECT_EQ(locale.language(), QLocale::Turkish);
    EXPECT_EQ(picked, QDate(2024, 12, 31));
    // Called without limits and cancelled: no date comes back, not even the start date.
    EXPECT_EQ(pickDate(&parent, QDate(2024, 5, 5)), std::nullopt);
}

TEST(OptionSheet, GivesIndexOfChoice) {
    QWidget parent;
    DialogScript script;
    // Options are numbered from 0, so this presses the second one, "Metin", and the call gives 1.
    // Dismissing gives nullopt, which cannot be mistaken for index 0.
    script.press("sheet-option-1").dismiss();
    EXPECT_EQ(showOptionSheet(&parent, "Paylaş", {"PDF", "Metin"}), 1);
    EXPECT_EQ(showOptionSheet(&parent, "Paylaş", {"PDF", "Metin"}), std::nullopt);
}

// A dialog's title bar offers only a close button, and the dialog is as wide as its title: in
// the title bar and in the dialog, at any text size.
TEST(DialogFrameTitle, OnlyACloseButtonAndTheTitleWhole) {
    QWidget parent;
    // A short title and a long one: the long one shows that the width follows the title and not
    // just the content, which is a single word here.
    for (const QString& title :
         {QString("Yedekleme Sonucu"), QString("Dikkat: Eski Versiyona Dön ve tüm verileri değiştir")}) {
        DialogFrame dialog(&parent, title);
        dialog.content()->addWidget(new QLabel("Tamam."));
        dialog.addFilledButton("Tamam");
        Qt::WindowFlags flags;
        QSize size;
        DialogScript script;
        script.then([&](QDialog& d) {
            flags = d.windowFlags();
            // Brings the dialog to the size its layout asks for, so the width measured next does
            // not depend on the platform's first placement.
            d.adjustSize();
            size = d.size();
            d.accept();
        });
        DialogSeam::exec(dialog);
        EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
        EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
        // Measured in a bold copy of the application font; the dialog must be more than 80 pixels
        // wider than that text.
        QFont bold = QApplication::font();
        bold.setBold(true);
        EXPECT_GT(size.width(), QFontMetrics(bold).horizontalAdvance(title) + 80) << title.toStdString();
        auto* shown = dialog.findChild<QLabel*>("dialog-title");
        // The dialog is a local object that outlives exec, so its label can still be measured
        // after it has closed.
        EXPECT_GE(shown->width(), shown->fontMetrics().horizontalAdvance(title)) << title.toStdString();
    }
}

// A long wrapped message gets the height it needs at the width the dialog shows it: no line is cut.
TEST(DialogFrameTitle, ALongMessageIsShownWhole) {
    DavoApp fonts;
    QWidget parent;
    for (const int chars : {80, 400, 900}) {
        DialogFrame dialog(&parent, "Dikkat: Eski Versiyona Dön");
        // The sentence has 32 characters with its space, and the division rounds down: 80 gives 2
        // copies, 400 gives 12 and 900 gives 28.
        auto* text = new QLabel(QString("Bu işlem verileri değiştirecek. ").repeated(chars / 32), &dialog);
        text->setObjectName("dialog-message");
        text->setWordWrap(true);
        // Limits the width so that the longer texts must wrap; otherwise the height would hardly
        // be tested.
        text->setMaximumWidth(520);
        dialog.content()->addWidget(text);
        dialog.addCancelButton();
        dialog.addFilledButton("Geri Yükle");
        int shown = 0, needed = 0;
        DialogScript script;
        script.then([&](QDialog& d) {
            // Lets pending layout work finish; before that the label's size need not be the final
            // one.
            QCoreApplication::processEvents();
            shown = text->height();
            // Asks for the height at the width the label really got, not at its maximum, since a
            // narrower label wraps into more lines.
            needed = text->heightForWidth(text->width());
            d.reject();
        });
        DialogSeam::exec(dialog);
        EXPECT_GE(shown, needed) << chars;
    }
}

// Pictures of a dialog as the window manager frames it (run under a window manager with the xcb
// platform to see the title bar): light and dark, at 100 % and 150 % text.
TEST(DialogFrameTitle, Pictures) {
    SKIP_UNLESS_PICTURES();
    DavoApp fonts;  // the program's font follows the text size as in the running program
    QWidget parent;
    test::forEachPictureLook(
        [&](const QString& tag, QSize) {
            // Keeps to the looks of width 420, whether the tag ends there or goes on with a text
            // size.
            if (!tag.endsWith("-420") && !tag.contains("-420-")) return;
            DialogFrame dialog(&parent, "Yedekleme Sonucu");
            auto* line = new QLabel("Harici Disk: kaydedildi");
            dialog.content()->addWidget(line);
            dialog.addFilledButton("Tamam");
            DialogScript script;
            script.then([&](QDialog& d) {
                // The screen can only be grabbed once the window is really on it; being visible is
                // not enough.
                test::waitFor(
                    [&] { return d.isVisible() && d.windowHandle() && d.windowHandle()->isExposed(); });
                QTest::qWait(400);  // the window manager's frame
                // Takes in the window manager's frame, which the dialog's own geometry leaves out,
                // with 8 pixels around it.
                const QRect frame = d.frameGeometry().adjusted(-8, -8, 8, 8);
                QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, frame.x(), frame.y(),
                                                                            frame.width(), frame.height());
                // Where the screen cannot be grabbed the picture is null or has no colour, for
                // example all black. The dialog then draws itself, without a title bar.
                if (shot.isNull() || shot.toImage().allGray()) shot = d.grab();
                // A tag such as light-420-150 gives dialog-title_light-150.png: the first part is
                // kept, the width dropped and the larger text size marked.
                shot.save(test::pictureFolder() + "/dialog-title_" + tag.section('-', 0, 0) +
                          (tag.endsWith("-150") ? "-150" : "") + ".png");
                d.accept();
            });
            DialogSeam::exec(dialog);
        },
        test::PictureLooks{{420}, 300, true});
}
