#include "feedback/ui/tasarim_seridi.h"

namespace davo {

TasarimSeridi::TasarimSeridi(ScreenName screenName, Capture capture, QWidget* parent)
    : QWidget(parent), screenName_(std::move(screenName)), capture_(std::move(capture)) {
    setObjectName("tasarim-seridi");
    setFixedHeight(0);
    hide();
}

void TasarimSeridi::setRouteName(const QString& routeName) {
    routeName_ = routeName;
}

}  // namespace davo
