/*
 * Lets a widget find the nearest context above it and hear of changes. The setters store first and
 * signal only a real change; the refresh counter and the panel builder are shared by all contexts.
 */
#include "ui/kit/shell_context.h"

namespace davo {

void IntNotifier::set(int value) {
    if (value == value_) return;
    value_ = value;
    Q_EMIT changed(value_);
}

ShellContext::ShellContext(QWidget* parent) : QWidget(parent) {}

// The walk starts at the widget itself, so a context finds itself.
ShellContext* ShellContext::maybeOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (auto* info = qobject_cast<const ShellContext*>(w)) return const_cast<ShellContext*>(info);
    return nullptr;
}

void ShellContext::setWide(bool wide) {
    if (wide == wide_) return;
    wide_ = wide;
    Q_EMIT changed();
}

IntNotifier& ShellContext::refresh() {
    // Never deleted, so objects torn down at program exit can still use it.
    static IntNotifier* counter = new IntNotifier;
    return *counter;
}

ShellContext::PanelBuilder& ShellContext::noticePanel() {
    static PanelBuilder build;
    return build;
}

}  // namespace davo
