/*
 * Runs a small Wayland server on a thread inside the test's own process, so that its clipboard
 * manager global can be withdrawn and put back while clients stay connected. Start sets up the
 * socket, pipe and globals on the caller's thread and starts the event loop last. From then on
 * callers reach the display only through one-byte commands in the pipe, until the destructor has
 * joined the thread and frees what it used.
 */
#include "platform/tests/manager_loss.h"

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include <wayland-server.h>

#include "platform/wayland/clipboard_wayland.h"
#include "wlr-data-control-unstable-v1-server-protocol.h"

namespace {

void DestroyResource(wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }
void SetSelection(wl_client*, wl_resource*, wl_resource*) {}
void CreateSource(wl_client*, wl_resource*, uint32_t) {}

// The slots are set_selection, destroy and set_primary_selection; the first and last take the same
// arguments, so one empty handler serves both.
const struct zwlr_data_control_device_v1_interface deviceImpl = {SetSelection, DestroyResource, SetSelection};

void GetDevice(wl_client* client, wl_resource* manager, uint32_t id, wl_resource*)
{
    wl_resource* device =
        wl_resource_create(client, &zwlr_data_control_device_v1_interface, wl_resource_get_version(manager), id);
    wl_resource_set_implementation(device, &deviceImpl, nullptr, nullptr);
}

const struct zwlr_data_control_manager_v1_interface managerImpl = {CreateSource, GetDevice, DestroyResource};

void BindManager(wl_client* client, void* data, uint32_t version, uint32_t id)
{
    // The interface arrives as the global's user data, so one handler table serves either protocol
    // name; this relies on both listing their manager requests in the same order.
    wl_resource* r = wl_resource_create(client, static_cast<const wl_interface*>(data), version, id);
    wl_resource_set_implementation(r, &managerImpl, nullptr, nullptr);
}

void BindSeat(wl_client* client, void*, uint32_t version, uint32_t id)
{
    wl_resource_create(client, &wl_seat_interface, version, id);
}

}  // namespace

struct ManagerLoss::Server {
    wl_display* display = nullptr;
    wl_global* manager = nullptr;
    const wl_interface* managerInterface = &zwlr_data_control_manager_v1_interface;
    int wake[2] = {-1, -1};
    wl_event_source* wakeSource = nullptr;
    std::thread thread;

    // Commands come through a pipe and run on the server's own thread.
    static int OnWake(int fd, uint32_t, void* data)
    {
        auto* self = static_cast<Server*>(data);
        char c = 0;
        // The read end is non-blocking, so this drains all queued bytes and then returns to the
        // loop. With "rra" queued, the second 'r' finds a null manager and does nothing, and 'a'
        // creates a new one.
        while (::read(fd, &c, 1) == 1) {
            if (c == 'r' && self->manager) {
                wl_global_destroy(self->manager);
                self->manager = nullptr;
            } else if (c == 'a' && !self->manager) {
                self->manager = self->CreateManager();
            } else if (c == 'q') {
                wl_display_terminate(self->display);
            }
        }
        return 0;
    }

    // Returns once the byte is written, so the manager may still be offered for a moment after
    // RemoveManager returns.
    void Send(char c) { (void)!::write(wake[1], &c, 1); }

    wl_global* CreateManager()
    {
        return wl_global_create(display, managerInterface, 1, const_cast<wl_interface*>(managerInterface), BindManager);
    }
};

ManagerLoss::ManagerLoss() : server_(new Server) {}

ManagerLoss::~ManagerLoss()
{
    // After a failed Start no thread runs, and the null and -1 defaults show what there is to
    // free.
    if (server_->thread.joinable()) {
        server_->Send('q');
        server_->thread.join();
    }
    // The display frees its loop but not the sources added to it.
    if (server_->wakeSource) wl_event_source_remove(server_->wakeSource);
    if (server_->display) wl_display_destroy(server_->display);
    for (int fd : server_->wake)
        if (fd >= 0) ::close(fd);
}

QString ManagerLoss::Start(bool ext)
{
    Server& s = *server_;
    if (ext) s.managerInterface = clip::ExtManagerInterface();
    s.display = wl_display_create();
    const char* socket = s.display ? wl_display_add_socket_auto(s.display) : nullptr;
    if (!socket || ::pipe2(s.wake, O_CLOEXEC | O_NONBLOCK) != 0) return QString();
    wl_global_create(s.display, &wl_seat_interface, 1, nullptr, BindSeat);
    s.manager = s.CreateManager();
    s.wakeSource =
        wl_event_loop_add_fd(wl_display_get_event_loop(s.display), s.wake[0], WL_EVENT_READABLE, &Server::OnWake, &s);
    s.thread = std::thread([&s] { wl_display_run(s.display); });
    return QString::fromLocal8Bit(socket);
}

void ManagerLoss::RemoveManager() { server_->Send('r'); }
void ManagerLoss::AddManager() { server_->Send('a'); }
