// Gives the result pages the message channel they were written for,
// window.webkit.messageHandlers.contentHeight.postMessage(height). The page's own world holds no
// link to the application: a message becomes a DOM event, which the bridge in its own world
// passes on (see page-bridge.js). A height is all a page can say this way.
(function () {
    'use strict';
    if (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.contentHeight)
        return;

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
})();
