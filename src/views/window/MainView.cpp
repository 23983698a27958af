#include "views/window/MainView.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "state/AppState.h"
#include "views/disk/CategoryView.h"
#include "views/disk/OverviewView.h"
#include "views/kit/Card.h"
#include "views/kit/Divider.h"
#include "views/kit/FocusInView.h"
#include "views/kit/Icons.h"
#include "views/kit/SearchField.h"
#include "views/kit/Theme.h"
#include "views/kit/Toast.h"
#include "views/memory/ProcessesView.h"
#include "views/window/ScanButton.h"
#include "views/window/Sidebar.h"
#include "views/window/StatusStrip.h"
#include "views/window/ToastOverlay.h"
#include "views/window/UpdateButton.h"
#include "views/window/WindowFit.h"

namespace harrowfen {

Route MainView::initialRoute(const std::vector<std::string>& arguments) {
    const auto given = [&](const char* name) {
        return std::find(arguments.begin(), arguments.end(), name) != arguments.end();
    };
    if (given("--memory")) return Route::memory();
    if (given("--rebuildable")) return Route::disk(DiskCategory::rebuildable);
    return Route::overview();
}

MainView::MainView(AppState& state, Updater& updater, const std::vector<std::string>& arguments,
                   ToastWait::Timing toastTiming, QWidget* parent)
    : QMainWindow(parent),
      m_state(state),
      m_sidebar(new Sidebar(state)),
      m_detail(new QWidget),
      m_strip(new StatusStrip(state)),
      m_screenSlot(new QVBoxLayout) {
    setWindowTitle(QStringLiteral("Harrowfen"));
    keepFocusInView();
    setContextMenuPolicy(Qt::PreventContextMenu);  // the toolbar stays
    m_sidebar->setObjectName(QStringLiteral("sidebar"));
    m_strip->setObjectName(QStringLiteral("statusStrip"));

    auto* toolbar = new QToolBar;
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->addWidget(makeToolbar(updater));
    addToolBar(Qt::TopToolBarArea, toolbar);

    auto* detail = new QVBoxLayout(m_detail);
    detail->setContentsMargins(0, 0, 0, 0);
    detail->setSpacing(0);
    detail->addWidget(m_strip);
    detail->addWidget(new Divider);
    m_screenSlot->setContentsMargins(0, 0, 0, 0);
    detail->addLayout(m_screenSlot, 1);
    m_toast = new ToastOverlay(state, m_detail, std::move(toastTiming));
    m_toast->setObjectName(QStringLiteral("toast"));

    m_split = new QSplitter(Qt::Horizontal);
    m_split->setChildrenCollapsible(false);
    m_split->setHandleWidth(1);
    m_split->addWidget(m_sidebar);
    m_split->addWidget(m_detail);
    m_split->setStretchFactor(0, 0);
    m_split->setStretchFactor(1, 1);
    setCentralWidget(m_split);

    connect(m_sidebar, &Sidebar::routeSelected, this, [this](std::optional<Route> route) { setRoute(route); });
    connect(qApp, &QApplication::focusChanged, this, &MainView::followFocus);
    connect(&state, &AppState::cleaningChanged, this, &MainView::followClean);
    setRoute(initialRoute(arguments));
    fitToScreen(true);
}

void MainView::fitToScreen(bool place) {
    const QScreen* shownOn = screen();
    const QRect available = shownOn ? shownOn->availableGeometry() : QRect(QPoint(0, 0), defaultSize);
    const WindowFit fit = WindowFit::within(available, minimumContentSize, defaultSize);
    m_fitMinimum = fit.minimum;
    m_fitInitial = fit.initial;
    holdContent();
    if (!place) {
        resize(size().boundedTo(available.size() - WindowFit::frameAllowance).expandedTo(minimumSize()));
        return;
    }
    resize(fit.initial);
    move(WindowFit::centredPosition(fit.initial, available));
    // The sidebar at its width (wide enough for its titles), the detail pane the rest.
    const int sidebar = m_sidebar->sizeHint().width();
    m_split->setSizes({sidebar, std::max(0, fit.initial.width() - sidebar)});
}

void MainView::holdContent() {
    // The window's layout keeps the last minimum of its central part until
    // that part says it changed: so it counts the screen just put in, or
    // the screen's column just shown or hidden.
    if (m_screen) m_screen->updateGeometry();
    m_screenSlot->invalidate();
    m_split->updateGeometry();
    setMinimumSize(m_fitMinimum.expandedTo(minimumSizeHint()).boundedTo(m_fitInitial));
}

void MainView::startOver(const std::vector<std::string>& arguments) {
    // A screen of the same kind is made anew too: no view state carries over.
    dropScreen();
    setRoute(initialRoute(arguments));
}

MainView::~MainView() {
    // The children go after this body, and the focus with them: not to here.
    disconnect(qApp, &QApplication::focusChanged, this, &MainView::followFocus);
}

QWidget* MainView::makeToolbar(Updater& updater) {
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 2, 4, 2);
    row->setSpacing(8);
    row->addStretch(1);
    m_searchSlot = new QHBoxLayout;
    m_searchSlot->setContentsMargins(0, 0, 0, 0);
    row->addLayout(m_searchSlot);
    m_updateButton = new UpdateButton(updater);
    m_updateButton->setObjectName(QStringLiteral("update"));
    row->addWidget(m_updateButton);
    m_scanButton = new ScanButton(m_state);
    m_scanButton->setObjectName(QStringLiteral("scan"));
    row->addWidget(m_scanButton);
    m_inspectorAction =
        new QAction(icons::icon("sidebar.right", theme::ColorRole::primary), QStringLiteral("Inspector"), this);
    m_inspectorAction->setCheckable(true);
    m_inspectorAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+I")));
    m_inspectorAction->setShortcutContext(Qt::WindowShortcut);
    connect(m_inspectorAction, &QAction::toggled, this, &MainView::toggleInspector);
    addAction(m_inspectorAction);
    m_inspectorButton = new QToolButton;
    m_inspectorButton->setDefaultAction(m_inspectorAction);
    m_inspectorButton->setAutoRaise(true);
    m_inspectorButton->setObjectName(QStringLiteral("inspectorToggle"));
    row->addWidget(m_inspectorButton);
    bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Ctrl+F goes to the current screen's Filter or Find field.
    auto* find = new QAction(this);
    find->setShortcut(QKeySequence::Find);
    find->setShortcutContext(Qt::WindowShortcut);
    connect(find, &QAction::triggered, this, [this] {
        if (!m_search) return;
        m_search->setFocus(Qt::ShortcutFocusReason);
        if (auto* field = qobject_cast<QLineEdit*>(m_search.data())) field->selectAll();
    });
    addAction(find);
    return bar;
}

void MainView::setRoute(std::optional<Route> route) {
    m_route = route;
    m_sidebar->setRoute(route);
    showScreen(route.value_or(Route::overview()));
}

void MainView::showScreen(const Route& route) {
    if (m_category && route.kind == Route::Kind::disk) {
        m_category->setCategory(route.category);
        return;
    }
    if ((m_overview && route.kind == Route::Kind::overview) || (m_processes && route.kind == Route::Kind::memory))
        return;

    // The old screen goes with the control that had the focus (a card that opens this one).
    const bool focusInScreen = m_focusInScreen;
    dropScreen();
    switch (route.kind) {
        case Route::Kind::overview:
            m_overview = new OverviewView(m_state);
            connect(m_overview, &OverviewView::routeRequested, this, [this](Route next) { setRoute(next); });
            m_screen = m_overview;
            m_screen->setObjectName(QStringLiteral("overview"));
            break;
        case Route::Kind::disk:
            m_category = new CategoryView(m_state, route.category);
            m_screen = m_category;
            m_screen->setObjectName(QStringLiteral("category"));
            hostSearchField(CategoryView::searchPrompt(), m_category,
                            [view = m_category](const QString& text) { view->setSearch(text); });
            break;
        case Route::Kind::memory:
            m_processes = new ProcessesView(m_state);
            m_screen = m_processes;
            m_screen->setObjectName(QStringLiteral("memory"));
            hostSearchField(ProcessesView::searchPrompt(), m_processes,
                            [view = m_processes](const QString& text) { view->setSearch(text); });
            break;
    }
    m_screenSlot->addWidget(m_screen);
    // Shown now rather than on the layout's next turn, so that its minimum counts.
    m_screen->show();
    holdContent();
    m_toast->raise();
    // The toast rests above the screen's clean or quit bar.
    m_toast->keepClearOf(m_overview    ? static_cast<QWidget*>(m_overview->cleanBar())
                         : m_category  ? m_category->bottomBar()
                         : m_processes ? m_processes->bottomBar()
                                       : nullptr);
    // The inspector toggle: for the screens with a column, which starts shown.
    if (m_category) connect(m_category, &CategoryView::inspectorShownChanged, this, &MainView::followInspector);
    if (m_processes) connect(m_processes, &ProcessesView::inspectorShownChanged, this, &MainView::followInspector);
    if (m_category) connect(m_category, &CategoryView::inspectorRoomChanged, this, &MainView::holdContent);
    if (m_processes) connect(m_processes, &ProcessesView::inspectorRoomChanged, this, &MainView::holdContent);
    const bool hasInspector = m_category || m_processes;
    m_inspectorAction->setEnabled(hasInspector);
    m_inspectorButton->setVisible(hasInspector);
    followInspector(hasInspector && (m_category ? m_category->inspectorShown() : m_processes->inspectorShown()));
    if (focusInScreen) placeFocusHome(QApplication::focusWidget());
}

void MainView::dropScreen() {
    if (m_screen) {
        // Later: the route may have changed from inside the old screen (an
        // Overview card's click), which must finish before it goes.
        m_screenSlot->removeWidget(m_screen);
        m_screen->hide();
        m_screen->setObjectName({});  // the new screen alone answers to its name
        m_screen->deleteLater();
        m_screen = nullptr;
    }
    m_toast->keepClearOf(nullptr);
    hostSearchField({}, nullptr, {});
    m_overview = nullptr;
    m_category = nullptr;
    m_processes = nullptr;
}

void MainView::followInspector(bool shown) {
    // A shown column counts in the window's minimum: a window too narrow for
    // it beside the list grows, up to its opening size on its screen.
    holdContent();
    const QSignalBlocker quiet(m_inspectorAction);
    m_inspectorAction->setChecked(shown);
    m_inspectorAction->setToolTip(shown ? QStringLiteral("Hide Inspector") : QStringLiteral("Show Inspector"));
}

void MainView::toggleInspector(bool shown) {
    if (m_category) m_category->setInspectorShown(shown);
    if (m_processes) m_processes->setInspectorShown(shown);
    followInspector(shown);
}

void MainView::hostSearchField(const QString& prompt, QObject* screen, std::function<void(const QString&)> forward) {
    if (m_search) {
        m_search->hide();
        m_search->setObjectName({});  // the new field alone answers to "search"
        m_search->deleteLater();
    }
    m_search = nullptr;
    if (prompt.isEmpty()) return;
    QLineEdit* field = makeSearchField(prompt);
    connect(field, &QLineEdit::textChanged, screen, std::move(forward));
    m_search = field;
    m_searchSlot->addWidget(field);
}

bool MainView::inScreen(const QWidget* widget) const {
    return widget && m_screen && (widget == m_screen || m_screen->isAncestorOf(widget));
}

namespace {
// A control no longer there to use. One still there moved the focus on by
// Tab, a click or the screen's own hand: no control was taken away.
bool gone(const QWidget* control) { return !control || !control->isVisible() || !control->isEnabled(); }
}  // namespace

void MainView::followFocus(QWidget* old, QWidget* now) {
    if (m_placingFocus || !m_screen) return;
    if (inScreen(now)) {
        m_screenFocus = now;
        m_focusInScreen = true;
        // Qt's pick inside the screen after the control went (a button of another column).
        if (inScreen(old) && gone(old)) placeFocusHome(now);
        return;
    }
    // To a dialog of the window, or out of an inactive one: the screen keeps its claim.
    if (!now || now->window() != this) return;
    const bool takenAway = m_focusInScreen && (gone(m_screenFocus) || (inScreen(old) && gone(old)));
    m_focusInScreen = false;
    m_screenFocus = nullptr;
    if (takenAway) {
        placeFocusHome(now);
        return;
    }
    // The user took the focus out of the screen: the end of a clean leaves it there.
    m_cleanFromScreen = false;
}

void MainView::followClean() {
    if (m_state.cleaning()) {
        m_cleanFromScreen = m_focusInScreen;
        return;
    }
    // Qt moves the focus of the disabled Clean button on unseen while the
    // confirmation is the active window; the window would take it up there.
    if (!std::exchange(m_cleanFromScreen, false)) return;
    if (!inScreen(focusWidget()) || gone(focusWidget())) placeFocusHome(QApplication::focusWidget());
}

void MainView::placeFocusHome(QWidget* now) {
    QWidget* home = focusHome();
    if (!home || home == now) return;
    m_placingFocus = true;
    home->setFocus(Qt::OtherFocusReason);
    m_placingFocus = false;
    m_screenFocus = home;
    m_focusInScreen = true;
}

QWidget* MainView::focusHome() const {
    const auto takes = [](const QWidget* w) {
        return w && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
    };
    if (!m_screen) return nullptr;
    for (const char* name : {"listView", "list"}) {
        auto* list = m_screen->findChild<QAbstractItemView*>(QLatin1String(name));
        if (takes(list)) return list;
    }
    // The Overview's first card (Space opens its screen; a button there
    // would change the selection), else the screen's first Tab stop.
    QWidget* first = nullptr;
    for (QWidget* w = m_screen->nextInFocusChain(); w && w != m_screen; w = w->nextInFocusChain()) {
        if (!m_screen->isAncestorOf(w) || !takes(w)) continue;
        if (dynamic_cast<CardButton*>(w)) return w;
        if (!first) first = w;
    }
    return first;
}

void MainView::flush() {
    m_sidebar->flush();
    m_strip->flush();
    m_scanButton->flush();
    if (m_overview) m_overview->flush();
    if (m_category) m_category->flush();
    if (m_processes) m_processes->flush();
}

void MainView::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!m_followsScreen && windowHandle()) {
        // Moved to another screen: the sizes follow that screen's area.
        m_followsScreen = true;
        connect(windowHandle(), &QWindow::screenChanged, this, [this] { fitToScreen(false); });
    }
    m_toast->wait().setOnScreen(true);
}

void MainView::keyPressEvent(QKeyEvent* event) {
    // Outside a dialog Qt's buttons answer Space only; a key no control
    // below took comes here. Check boxes keep Space alone.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    auto* button = qobject_cast<QAbstractButton*>(focusWidget());
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && button && button->isEnabled() &&
        !qobject_cast<QCheckBox*>(button) && !qobject_cast<QRadioButton*>(button)) {
        button->animateClick();
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void MainView::closeEvent(QCloseEvent* event) {
    // The content goes away: the toast shown in it is done with.
    m_toast->wait().setOnScreen(false);
    QMainWindow::closeEvent(event);
}

}  // namespace harrowfen
