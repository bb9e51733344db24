#pragma once

namespace davo {

// Registers the feedback screens.
void registerFeedbackUi();

}  // namespace davo
