// Gives the result pages the message channels they were written for,
// window.webkit.messageHandlers.contentHeight.postMessage(height), and for the diagram page
// window.webkit.messageHandlers.diagramStatus.postMessage({drawn, line, message, expected}). The
// page's own world holds no link to the application: a message becomes a DOM event, which the
// bridge in its own world passes on (see page-bridge.js). A height, and whether the diagram was
// drawn or why not, is all a page can say this way.
(function () {
    'use strict';
    if (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.contentHeight)
        return;
    const maximumMessage = 4000;
    const maximumExpected = 64;

    // Chromium reports the root element's scrollHeight as at least the viewport height, so a page
    // could never tell its view to shrink. The pages mean the height of their content.
    const scrollHeight = Object.getOwnPropertyDescriptor(Element.prototype, 'scrollHeight');
    Object.defineProperty(Element.prototype, 'scrollHeight', {
        configurable: true,
        enumerable: scrollHeight.enumerable,
        get: function () {
            if (this === document.documentElement && document.body) {
                return Math.ceil(Math.max(document.body.scrollHeight, this.getBoundingClientRect().height));
            }
            return scrollHeight.get.call(this);
        }
    });

    window.webkit = window.webkit || {};
    window.webkit.messageHandlers = window.webkit.messageHandlers || {};
    window.webkit.messageHandlers.contentHeight = Object.freeze({
        postMessage: function (value) {
            if (typeof value === 'number')
                document.dispatchEvent(new CustomEvent('pactora-content-height', { detail: value }));
        }
    });
    // Only plain data crosses over, as JSON text: a drawn flag, a line number, a message and the
    // tokens the parser expected, each cut to size; whatever else the object holds stays here.
    window.webkit.messageHandlers.diagramStatus = Object.freeze({
        postMessage: function (value) {
            if (!value || typeof value !== 'object')
                return;
            const status = { drawn: value.drawn === true };
            if (!status.drawn) {
                status.line = Number.isInteger(value.line) && value.line > 0 ? value.line : 0;
                status.message = typeof value.message === 'string' ? value.message.slice(0, maximumMessage) : '';
                status.expected = Array.isArray(value.expected)
                    ? value.expected.filter(function (token) { return typeof token === 'string'; })
                        .slice(0, maximumExpected).map(function (token) { return token.slice(0, 200); })
                    : [];
            }
            document.dispatchEvent(new CustomEvent('pactora-diagram-status', { detail: JSON.stringify(status) }));
        }
    });
})();
