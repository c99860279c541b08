#pragma once

#include <QString>

// Where a review's or a chat's requests go, told to the user before the contract is sent: a model
// server on this computer, one on the local network, or a service out on the internet. Judged from
// the base URL's host alone (no name is looked up): a loopback address or "localhost" is this
// computer; a private, link-local or unique-local address, a name of one label ("gpu-box") or
// under .local, .lan, .internal or .home.arpa is the local network; anything else the internet.
namespace ServiceDestination {

enum class Kind { thisComputer, localNetwork, internet };

struct Destination {
    Kind kind = Kind::internet;
    QString host; // as the base URL names it; empty when it names none

    friend bool operator==(const Destination &, const Destination &) = default;
};

Destination of(const QString &baseURL);

// "本机模型：合同不会离开这台电脑", "局域网服务：<host>", "合同将发送到 <host>", in the interface
// language of the moment.
QString text(const Destination &destination);
// The screens' symbol name for it.
QString symbol(Kind kind);

} // namespace ServiceDestination
