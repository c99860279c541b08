// Runs in a script world of its own, out of reach of every script of the page, and holds the only
// link to the application (the web channel). It passes on the heights the page reports, what the
// diagram page says of its drawing, and the links the user clicks; the application opens a link
// only right after a real click on the view.
let objects = null;
const pending = [];

// Messages wait until the channel is up, then go in the order the page sent them.
function post(objectName, value) {
    if (!objects) {
        pending.push([objectName, value]);
        return;
    }
    const target = objects[objectName];
    if (target)
        target.post(value);
}

document.addEventListener('pactora-content-height', function (event) {
    if (typeof event.detail === 'number')
        post('contentHeight', event.detail);
}, true);

// The status is JSON text made by the page's message handler; it is read here again, so only
// data reaches the application, with the address of the document that drew (a late message of a
// document since replaced is told apart by it).
document.addEventListener('pactora-diagram-status', function (event) {
    if (typeof event.detail !== 'string' || event.detail.length > 100000)
        return;
    let status = null;
    try {
        status = JSON.parse(event.detail);
    } catch (error) {
        return;
    }
    if (!status || typeof status !== 'object' || Array.isArray(status))
        return;
    post('diagramStatus', {
        page: location.href,
        drawn: status.drawn === true,
        line: typeof status.line === 'number' ? status.line : 0,
        message: typeof status.message === 'string' ? status.message : '',
        expected: Array.isArray(status.expected) ? status.expected.filter(function (t) { return typeof t === 'string'; }) : []
    });
}, true);

// A link the user clicks opens in the system browser; the page itself never navigates (the view
// refuses every navigation, since a script's navigation cannot be told from a click).
document.addEventListener('click', function (event) {
    const link = event.target instanceof Element ? event.target.closest('a') : null;
    if (!link)
        return;
    event.preventDefault();
    if (!event.isTrusted || !objects || !objects.externalLink)
        return;
    const href = link.getAttribute('href') || link.getAttribute('xlink:href');
    if (href)
        objects.externalLink.open(new URL(href, document.baseURI).href);
}, true);

if (typeof qt !== 'undefined' && qt.webChannelTransport) {
    new QWebChannel(qt.webChannelTransport, function (channel) {
        objects = channel.objects;
        pending.splice(0).forEach(function (message) { post(message[0], message[1]); });
    });
}
