/*
 * Connects the feedback pages to the places that open them: the module and tool screen registries,
 * the settings rows and the viewers' feedback hook. The registries and the settings tile receive
 * factories, so registering builds no page and each call of a factory makes a new one. The hook
 * receives a plain function that opens the send dialog.
 */
#include "feedback/ui/feedback_ui.h"

#include <QPointer>

#include "catalogue/arac_tanimi.h"
#include "catalogue/tool_keys.h"
#include "core/user_text.h"
#include "feedback/ui/feedback_screens.h"
#include "feedback/ui/library_resource_form_screen.h"
#include "feedback/ui/library_submissions_screen.h"
#include "feedback/ui/send_feedback_dialog.h"
#include "feedback/ui/tasarim_notlari_screen.h"
#include "kb/ui/kb_openers.h"
#include "ui/kit/module_screens.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/settings_rows.h"
#include "ui/kit/snack_bar_host.h"

namespace davo {

namespace {

// The viewers' feedback button: the dialog about the content shown.
void sendFeedbackAbout(QWidget* context, const QString& title) {
    // Caller and title travel as parameters, which the coroutine copies into its frame; the title
    // reference itself may be dead by the time the dialog closes.
    [](QPointer<QWidget> caller, QString label) -> QCoro::Task<void> {
        try {
            auto dialog = showSendFeedbackDialog(caller, label);
            co_await dialog;
        } catch (const std::exception& e) {
            // The viewer can be closed before the dialog fails; then there is nowhere to show the
            // message and it is dropped.
            if (caller) showSnackBar(caller, userText(e));
        }
    }(QPointer<QWidget>(context), title);
}

}  // namespace

void registerFeedbackUi() {
    ModuleScreens::registerScreen(QStringLiteral("feedback"), [] { return newFeedbackScreen(); });
    // The same screen is registered under the tool's code and, in the next line, under its title,
    // so a change to one factory belongs in both.
    ToolScreens::setScreen(QString(tool_keys::kSuggestionsCode), [] { return new SuggestionsScreen; });
    ToolScreens::setTitleScreen(QString(tool_keys::kSuggestions), [] { return new SuggestionsScreen; });
    KbScreens::sendFeedback() = sendFeedbackAbout;
    // With false the form saves straight into the library; submission mode is opened from
    // LibrarySubmissionsScreen::newSubmission().
    ModuleScreens::registerScreen(QStringLiteral("library-resource-form"),
                                  [] { return new LibraryResourceFormScreen(false, std::nullopt); });
    ModuleScreens::registerScreen(QStringLiteral("library-submissions"),
                                  [] { return new LibrarySubmissionsScreen; });
    SettingsRows::add(
        {settings_sections::kContent, 90, [](const SettingsRowContext& c) {
             c.tile("settings-tasarim-notlari", "rate_review", QStringLiteral("Tasarım Geri Bildirimleri"),
                    QStringLiteral("Ekranların altındaki sarı şeritten yazılan notlar ve durumları"),
                    [] { return new TasarimNotlariScreen; });
         }});
}

}  // namespace davo
