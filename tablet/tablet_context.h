// The tablet context of one window and its packet queue.
//
// A context opens a driver context for the canvas host window (wintab_binding.h) and turns the
// driver's packets into `c_packet` records: position in screen pixels, pressure 0 to 4095,
// time, orientation and status.  The stroke code drains the queue point by point with
// `next_packet`.  Mouse strokes use the same queue: the drawing tools push synthetic packets for
// the mouse positions.  Packet objects are pooled: `begin_stroke` returns the queue's packets to
// the pool, and later strokes reuse them, so steady drawing allocates nothing.
//
// Within a stroke: `begin_stroke`, then any number of `read_packets` and `push_packet` calls
// mixed with `next_packet`, then `end_stroke`.  A packet handed out by `next_packet` stays in
// the queue until the next `begin_stroke`.
//
// Settings read at every read: 30005 tablet coordinates (off: the system cursor's position and
// only the newest packet of a read), 30010 map the tablet onto the screen rectangle 30011 to
// 30014.  GUI thread only.
#pragma once

#include "platform/wintab.h"

#include <vector>

namespace paint {

// One queued point.  The stroke correction moves x and y and pulls them back toward raw x, y.
class c_packet {
public:
    virtual ~c_packet() = default;

    int status = 0;        // the driver packet's status word (0 for pushed packets)
    double x = 0;          // screen pixels (fractional in tablet-coordinate mode)
    double y = 0;
    double pressure = 0;   // 0 to 4095
    double time = 0;       // driver time stamp in milliseconds (0 for pushed packets)
    double raw_x = 0;      // the position as read
    double raw_y = 0;
    int azimuth = 0;       // tenths of a degree (0 for pushed packets)
    int altitude = 0;
};

// An ordered list of packet pointers; it owns none of them.  The storage is kept when the list
// empties, so refilling it to an earlier length allocates nothing.
class c_packets {
public:
    int count() const { return static_cast<int>(items_.size()); }
    void append(c_packet* packet) { items_.push_back(packet); }
    // index in 0 .. count() - 1.
    c_packet* at(int index) const { return items_[static_cast<size_t>(index)]; }
    c_packet* last() const { return items_.back(); }
    void remove_last() { items_.pop_back(); }
    void clear() { items_.clear(); }
    void reserve(int n) { items_.reserve(static_cast<size_t>(n)); }

private:
    std::vector<c_packet*> items_;
};

// Packets a driver read takes at most.
constexpr int tablet_read_size = 32;

class c_tablet_base {
public:
    // Opens a driver context for the window (none without a driver: then only pushed packets
    // make strokes).
    explicit c_tablet_base(HWND window);
    // Closes the driver context and deletes every packet object, queued or pooled.
    virtual ~c_tablet_base();
    c_tablet_base(const c_tablet_base&) = delete;
    c_tablet_base& operator=(const c_tablet_base&) = delete;

    // Starts a stroke: reads the device's pressure maximum, empties the queue into the pool.
    virtual void begin_stroke();
    // Takes the driver's pending packets into the queue.  (x, y) is the view point of the mouse
    // message that prompts the read; it is not used.
    virtual void read_packets(int x, int y);
    // Clears the stroke-begun flag and the read count.
    virtual void end_stroke();
    // Packets in the queue, handed out or not.
    virtual int packet_count();
    // Copies the next packet's x, y, pressure, status and time into the current point and
    // advances; false (the current point unchanged) after the last packet.
    virtual bool next_packet();

    // Queues a synthetic packet at the screen position with that pressure (raw position the
    // same; status, time and orientation 0).
    void push_packet(int x, int y, int pressure);
    // A packet from the pool, or a new one when the pool is empty.
    c_packet* new_packet();
    // Puts one packet into the pool.
    void free_packet(c_packet* packet);
    // Moves every packet of the list into the pool, taking them from its end; the list is left
    // empty.
    void recycle_packets(c_packets& list);

    HWND window = nullptr;
    HCTX context = nullptr;   // null when no driver context could be opened
    // The current point: set by next_packet (and by the stroke correction).
    double x = 0;
    double y = 0;
    double pressure = 0;
    double time = 0;
    // Status and orientation of the current point: a read sets them from the packet it queued
    // last, next_packet sets the status.
    int status = 0;
    int azimuth = 0;
    int altitude = 0;
    c_packets packets;        // the queue of the current stroke
    c_packets free_packets;   // packet objects not in use
    int read_count = 0;       // packets read from the driver since begin_stroke
    // The pen or button is still down: set and cleared by the drawing tools.
    unsigned char in_stroke = 0;
    int cursor = 0;           // index of the packet next_packet hands out next
    double pressure_maximum = 0;
    // The output rectangle given to the driver (eighths of a pixel), kept for the area mapping.
    int output_origin_x = 0;
    int output_origin_y = 0;
    int output_extent_x = 0;
    int output_extent_y = 0;
    unsigned char stroke_begun = 0;

private:
    // The pressure of a driver packet's normal pressure, 0 to 4095; `first` caps it at 0.1.
    double packet_pressure(DWORD normal_pressure, bool first) const;
    void read_system_cursor(int count);
    void read_tablet_coordinates(int count);
    void take_packet(const DWORD* record, double px, double py, bool first);

    // The driver's read buffer: tablet_read_size packets of packet_words_ 32-bit items (the ten
    // items asked for, then any extension data the driver appends).
    std::vector<DWORD> read_buffer_;
    int packet_words_ = 10;
    // Packet objects made so far.
    int made_ = 0;
};

// Touch-strip and touch-ring extension indexes found when the last context was opened; -1
// when the driver has none.
int tablet_touch_strip_index();
int tablet_touch_ring_index();

} // namespace paint
