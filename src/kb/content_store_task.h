#pragma once

#include <QCoro/QCoroTask>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>

#include "kb/code_list_store.h"
#include "kb/content_store.h"
#include "kb/menu_store.h"

namespace davo {

// ContentStore::withFullBox for an asynchronous job: the menu, code-list and content boxes are
// opened in full before the job starts and, once it has finished or failed, the memory copies are
// reloaded and the stores serve from memory again. The job's error is passed on; the UI keeps
// running while the job waits. Nested inside a section the job simply runs.
template <typename R>
QCoro::Task<R> withFullBoxTask(std::function<QCoro::Task<R>()> job) {
    std::exception_ptr error;
    bool menus = false;
    bool codes = false;
    bool contents = false;
    try {
        menus = MenuStore::enterFullBox();
        codes = CodeListStore::enterFullBox();
        contents = ContentStore::enterFullBox();
    } catch (...) {
        error = std::current_exception();
    }
    std::optional<std::conditional_t<std::is_void_v<R>, bool, R>> result;
    if (!error) {
        try {
            if constexpr (std::is_void_v<R>) {
                co_await job();
                result.emplace(true);
            } else {
                result.emplace(co_await job());
            }
        } catch (...) {
            error = std::current_exception();
        }
    }
    // Left in the reverse order; every store reloads even when another failed, and the first
    // error (the job's, else a reload's) wins.
    auto leave = [&error](auto&& fn, bool entered) {
        try {
            fn(entered, error);
        } catch (...) {
            if (!error) error = std::current_exception();
        }
    };
    leave(&ContentStore::leaveFullBox, contents);
    leave(&CodeListStore::leaveFullBox, codes);
    leave(&MenuStore::leaveFullBox, menus);
    if (error) std::rethrow_exception(error);
    if constexpr (!std::is_void_v<R>) co_return std::move(*result);
}

}  // namespace davo
