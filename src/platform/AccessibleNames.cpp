// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/AccessibleNames.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QSizeGrip>
#include <QTabBar>
#include <QTreeWidget>
#include <QVariant>
#include <QWidget>

#include "platform/Text.h"
#include "text/Translate.h"

namespace {

// Marks the controls whose accessible name was set here, so that a later
// run may change or clear it; names set elsewhere are left alone.
constexpr char kNamedHere[] = "arvendoNamedHere";

// Controls made of other widgets: the widgets inside them are their parts.
bool IsCompound(const QWidget* w) {
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractScrollArea*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTabBar*>(w);
}

// A control the user can move the focus to, that is not a part of another.
bool IsNamedControl(const QWidget* w, const QWidget* top) {
    if (w->focusPolicy() == Qt::NoFocus || w->focusProxy() || w->window() != top) return false;
    if (qobject_cast<const QLabel*>(w) || qobject_cast<const QGroupBox*>(w)) return false;
    for (const QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget())
        if (IsCompound(p)) return false;
    return true;
}

QRect TemplateRect(const QWidget* w) {
    const QVariant r = w->property(kTemplateRectProperty);
    return r.isValid() ? r.toRect() : w->geometry();
}

// The innermost group box beside `w` (same parent) whose rectangle holds its
// top edge: a drop-down list's rectangle holds its open list as well.
const QGroupBox* GroupOf(const QWidget* w) {
    const QWidget* parent = w->parentWidget();
    if (!parent) return nullptr;
    QRect place = TemplateRect(w);
    place.setHeight(1);
    const QGroupBox* best = nullptr;
    for (const QGroupBox* g : parent->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly)) {
        const QRect frame = TemplateRect(g);
        if (g == w || !frame.contains(place)) continue;
        if (!best || TemplateRect(best).contains(frame)) best = g;
    }
    return best;
}

// What a screen reader reads for `w`: the name set, else Qt's own.
QString SpokenName(QWidget* w) {
    if (!w->accessibleName().isEmpty()) return w->accessibleName();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name) : QString();
}

QString GroupTitle(const QWidget* w) {
    const QGroupBox* g = GroupOf(w);
    return g ? WithoutMnemonic(g->title()).trimmed() : QString();
}

// The name Qt gives the control by itself: its own text, or the text of the
// label whose buddy it is.
QString OwnName(const QWidget* w, const QList<QLabel*>& labels) {
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) return WithoutMnemonic(b->text());
    if (const auto* t = qobject_cast<const QTabBar*>(w))
        return WithoutMnemonic(t->tabText(t->currentIndex()));
    for (const QLabel* l : labels)
        if (l->buddy() == w) return WithoutMnemonic(l->text());
    return QString();
}

// What names a control with no text and no label: its group, else the page
// or window it is on. A page's title is also the name of its tab, so the
// window's title goes before it: "Spell search: Found".
QString PlaceName(const QWidget* w, const QWidget* top) {
    const QString group = GroupTitle(w);
    if (!group.isEmpty()) return group;
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (p == top) return top->windowTitle();
        if (p->windowTitle().isEmpty()) continue;
        if (top->windowTitle().isEmpty()) return p->windowTitle();
        return top->windowTitle() + QStringLiteral(": ") + p->windowTitle();
    }
    return QString();
}

// "Spell :" as the first half of "Spell: Add".
QString GroupPrefix(const QWidget* w) {
    QString title = GroupTitle(w);
    while (title.endsWith(QLatin1Char(':'))) title = title.chopped(1).trimmed();
    return title;
}

// A combo box left without a name of its own reports its current entry as
// its name: "Wizard" where the user should hear "Caster".
bool NeedsOwnName(const QWidget* w) { return qobject_cast<const QComboBox*>(w); }

// Qt's own combo box reports its current entry as its name on this platform
// whatever name it was given: a screen reader reads "Wizard", not "Caster".
// Ours reports the name (its label's text), the entry as its value, and is
// otherwise what Qt's is: the list as its child, opened by its action.
class CAccessibleCombo : public QAccessibleWidget {
  public:
    explicit CAccessibleCombo(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return combo()->currentText();
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return combo()->view() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 && combo()->view()
                   ? QAccessible::queryAccessibleInterface(combo()->view())
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* c) const override {
        return c && combo()->view() && c->object() == combo()->view() ? 0 : -1;
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = combo()->view() && combo()->view()->isVisible();
        s.collapsed = !s.expanded;
        return s;
    }
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& action) override {
        if (action != showMenuAction() && action != pressAction()) return;
        if (combo()->view() && combo()->view()->isVisible())
            combo()->hidePopup();
        else
            combo()->showPopup();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

QAccessibleInterface* ComboFactory(const QString& /*key*/, QObject* object) {
    auto* combo = qobject_cast<QComboBox*>(object);
    if (!combo || combo->isEditable()) return nullptr;
    return new CAccessibleCombo(combo);
}

void SetName(QWidget* w, const QString& name, const QString& own) {
    const bool ours = w->property(kNamedHere).toBool();
    if (!ours && !w->accessibleName().isEmpty()) return;
    // The spaces that set a text in place on the screen (" 1d100",
    // "Target  Size:") are not read.
    const QString spoken = name.simplified();
    const QString wanted = spoken == own && !NeedsOwnName(w) ? QString() : spoken;
    if (w->accessibleName() != wanted) w->setAccessibleName(wanted);
    w->setProperty(kNamedHere, !wanted.isEmpty());
}

}  // namespace

QString WithoutMnemonic(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (i + 1 >= text.size()) break;
            ++i;
        }
        out += text[i];
    }
    return out;
}

void InstallAccessibleControls() {
    // After the application's own factories, which Qt asks after ours.
    static const bool installed = [] {
        QAccessible::installFactory(ComboFactory);
        return true;
    }();
    (void)installed;
}

void NameControls(QWidget* window) {
    InstallAccessibleControls();
    if (!window) return;
    QWidget* top = window->window();
    const QList<QLabel*> labels = top->findChildren<QLabel*>();
    QList<QWidget*> controls;
    for (QWidget* w : top->findChildren<QWidget*>())
        if (IsNamedControl(w, top)) controls.append(w);

    QList<QString> own;
    QList<QString> names;
    QHash<QString, int> uses;
    for (const QWidget* w : std::as_const(controls)) {
        own.append(OwnName(w, labels));
        if (!w->accessibleName().isEmpty() && !w->property(kNamedHere).toBool())
            names.append(w->accessibleName());
        else
            names.append(own.last().trimmed().isEmpty() ? PlaceName(w, top) : own.last());
        ++uses[names.last()];
    }
    for (qsizetype i = 0; i < controls.size(); ++i) {
        if (uses.value(names[i]) > 1) {
            const QString prefix = GroupPrefix(controls[i]);
            if (!prefix.isEmpty()) names[i] = prefix + QStringLiteral(": ") + names[i].trimmed();
        }
        SetName(controls[i], names[i], own[i]);
        // A tree shown without its header still reports the header's
        // column, as "1" unless it is named.
        if (auto* tree = qobject_cast<QTreeWidget*>(controls[i]);
            tree && tree->isHeaderHidden() && tree->columnCount() == 1)
            tree->headerItem()->setText(0, SpokenName(tree));
    }
    // A page shown inside a sheet is no window: its title would not name it.
    for (QDialog* page : top->findChildren<QDialog*>())
        if (!page->isWindow() && !page->windowTitle().isEmpty())
            SetName(page, WithoutMnemonic(page->windowTitle()), QString());
    // A window without a caption is named by the first text it shows.
    if (top->windowTitle().isEmpty()) {
        for (const QLabel* l : labels) {
            if (l->window() != top || WithoutMnemonic(l->text()).trimmed().isEmpty()) continue;
            SetName(top, WithoutMnemonic(l->text()), QString());
            break;
        }
    }
    // The resize grip of a window that can be resized.
    for (QSizeGrip* grip : top->findChildren<QSizeGrip*>())
        if (grip->window() == top && grip->accessibleName().isEmpty())
            grip->setAccessibleName(ToQt(_("Resize the window")));
}

void AnnounceValue(QWidget* control, const QString& value) {
    if (!control) return;
    QAccessibleValueChangeEvent event(control, value);
    QAccessible::updateAccessibility(&event);
}
