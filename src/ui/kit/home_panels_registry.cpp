/*
 * Keeps the home panels in one list for the whole process and hands out sorted copies, so the
 * stored registration order stays as it was.
 */
#include "ui/kit/home_panels_registry.h"

#include <algorithm>

namespace davo {

namespace {
// Built on first use, so registering during static initialisation works.
QList<HomePanel>& registered() {
    static QList<HomePanel> panels;
    return panels;
}
}  // namespace

void HomePanels::add(HomePanel panel) {
    registered().append(std::move(panel));
}

QList<HomePanel> HomePanels::all() {
    QList<HomePanel> out = registered();
    std::stable_sort(out.begin(), out.end(),
                     [](const HomePanel& a, const HomePanel& b) { return a.order < b.order; });
    return out;
}

void HomePanels::clear() {
    registered().clear();
}

}  // namespace davo
