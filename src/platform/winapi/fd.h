// An open POSIX file descriptor owned by one object, closed when it goes.
#pragma once

namespace winapi {

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd();
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Fd& operator=(Fd&& other) noexcept;
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }
    // Closes now; false when close() failed (a write that did not reach the disk).
    bool close();

private:
    int fd_;
};

} // namespace winapi
