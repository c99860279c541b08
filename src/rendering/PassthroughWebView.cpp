#include "rendering/PassthroughWebView.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QChildEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QWebEnginePage>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

PassthroughWebView::PassthroughWebView(QWidget *parent)
    : QWebEngineView(parent)
{
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

bool PassthroughWebView::event(QEvent *event)
{
    // The engine draws into a child widget it creates itself; wheel events arrive there.
    if (event->type() == QEvent::ChildPolished) {
        if (auto *child = static_cast<QChildEvent *>(event)->child(); child && child->isWidgetType()) {
            child->installEventFilter(this);
            // That widget is a Qt Quick scene. By default a hidden one keeps its scene graph and
            // its full-size buffers; a result page in a tab not shown needs neither.
            if (auto *scene = qobject_cast<QQuickWidget *>(child)) {
                scene->quickWindow()->setPersistentSceneGraph(false);
                scene->quickWindow()->setPersistentGraphics(false);
            }
        }
    }
    return QWebEngineView::event(event);
}

bool PassthroughWebView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel && watched != this && m_forwardsWheel)
        forwardWheel(static_cast<QWheelEvent *>(event));
    // Seen here before the page gets it, so the click it makes finds the action already noted.
    if (watched != this && isUserActivation(event))
        Q_EMIT userActivated();
    return QWebEngineView::eventFilter(watched, event);
}

bool PassthroughWebView::isUserActivation(const QEvent *event)
{
    // Only the windowing system (or a test standing in for the user) delivers these to the
    // widget; nothing a page does can make one.
    if (event->type() == QEvent::MouseButtonRelease)
        return true;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<const QKeyEvent *>(event)->key();
        return key == Qt::Key_Return || key == Qt::Key_Enter;
    }
    return false;
}

void PassthroughWebView::forwardWheel(QWheelEvent *event)
{
    // Qt does not pass a delivered wheel event on to parent widgets, so the wheel goes straight
    // to the nearest scroll area around the view. The page itself still sees it as usual.
    QAbstractScrollArea *area = nullptr;
    for (QWidget *ancestor = parentWidget(); ancestor && !area; ancestor = ancestor->parentWidget())
        area = qobject_cast<QAbstractScrollArea *>(ancestor);
    if (!area)
        return;
    QWidget *viewport = area->viewport();
    const QPointF position = viewport->mapFromGlobal(event->globalPosition());
    QWheelEvent copy(position, event->globalPosition(), event->pixelDelta(), event->angleDelta(), event->buttons(),
                     event->modifiers(), event->phase(), event->inverted(), event->source());
    QCoreApplication::sendEvent(viewport, &copy);
}

void PassthroughWebView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    // Leaving the page, saving it or opening other windows has no place on a result page.
    const QList<QWebEnginePage::WebAction> unwanted = {
        QWebEnginePage::Back,
        QWebEnginePage::Forward,
        QWebEnginePage::Reload,
        QWebEnginePage::ReloadAndBypassCache,
        QWebEnginePage::Stop,
        QWebEnginePage::ViewSource,
        QWebEnginePage::SavePage,
        QWebEnginePage::OpenLinkInThisWindow,
        QWebEnginePage::OpenLinkInNewWindow,
        QWebEnginePage::OpenLinkInNewTab,
        QWebEnginePage::OpenLinkInNewBackgroundTab,
        QWebEnginePage::DownloadLinkToDisk,
        QWebEnginePage::DownloadImageToDisk,
        QWebEnginePage::DownloadMediaToDisk,
        QWebEnginePage::InspectElement,
    };
    for (QWebEnginePage::WebAction action : unwanted)
        menu->removeAction(pageAction(action));
    // The inspector stays at hand for whoever needs to look into a page.
    menu->addSeparator();
    menu->addAction(tr("Inspect"), this, &PassthroughWebView::showInspector);
    menu->setAttribute(Qt::WA_DeleteOnClose, true);
    menu->popup(event->globalPos());
}

void PassthroughWebView::showInspector()
{
    if (!m_inspector) {
        m_inspector = new QWebEngineView(this->window());
        m_inspector->setWindowFlag(Qt::Window, true);
        m_inspector->setAttribute(Qt::WA_DeleteOnClose, true);
        m_inspector->setWindowTitle(tr("Inspector"));
        m_inspector->resize(900, 600);
        auto *inspectorPage = new QWebEnginePage(page()->profile(), m_inspector);
        m_inspector->setPage(inspectorPage);
        page()->setDevToolsPage(inspectorPage);
    }
    m_inspector->show();
    m_inspector->raise();
}
