#pragma once

#include <QString>
#include <exception>

namespace davo {

// The text a user sees for a failure: the message the exception carries (the record store's
// errors with their detail), "Bilinmeyen hata" for anything that is not an exception. Every place
// that turns a caught failure into words goes through here.
QString userText(const std::exception& error);
QString userText(const std::exception_ptr& error);

}  // namespace davo
