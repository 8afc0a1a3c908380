// A compositor stand-in that can take its data-control manager away and offer it again, which no
// compositor here does on demand. It speaks just enough: a seat, the manager and its devices.
#pragma once

#include <QString>
#include <memory>

class ManagerLoss {
public:
    ManagerLoss();
    ~ManagerLoss();

    // Listens on a socket in XDG_RUNTIME_DIR; returns its name for WAYLAND_DISPLAY, or an empty text.
    // The manager is offered under the name of ext_data_control_v1, or of the wlroots protocol.
    QString Start(bool ext = false);
    void RemoveManager();
    void AddManager();

private:
    struct Server;
    std::unique_ptr<Server> server_;
};
