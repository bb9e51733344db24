/*
 * Turns a stored list of keys into the values they name, looked up in a box the engine already has
 * open.
 */
#include "murv/box/murv_list.h"

#include "murv/murv.h"
#include "murv/util/murv_error.h"

namespace murv {

std::vector<Value> resolveMurvList(const MurvListRef& list, const MurvImpl& engine) {
    const auto box = engine.getBoxWithoutCheckInternal(list.boxName);
    if (!box) throw MurvError("To use this list, you have to open the box \"" + list.boxName + "\" first.");
    if (box->lazy())
        throw MurvError("The box \"" + list.boxName +
                        "\" is a lazy box. You can only use MurvLists with normal boxes.");
    // The cast holds only because lazy boxes were turned away above.
    const auto& normal = static_cast<const BoxImpl&>(*box);
    std::vector<Value> out;
    out.reserve(list.keys.size());
    for (const Key& key : list.keys) {
        // A key listed twice gives its value twice.
        if (normal.containsKey(key)) out.push_back(normal.get(key));
    }
    return out;
}

}  // namespace murv
