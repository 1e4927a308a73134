// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli.h"
#include "platform/system.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <unistd.h>

namespace {

// Standard input and output on their descriptors, so that a read error
// reaches the stream (the replay refuses a folder as its input) and the first
// write error is kept with its reason.
class DescriptorBuffer : public std::streambuf {
  public:
    explicit DescriptorBuffer(int fd) : fd_(fd) {
        if (fd_ == STDOUT_FILENO) {
            setp(buffer_, buffer_ + sizeof buffer_);
        }
    }
    ~DescriptorBuffer() override { sync(); }
    // The first write error, or 0.
    int writeError() const { return writeError_; }

  protected:
    int_type underflow() override {
        ssize_t n;
        while ((n = ::read(fd_, buffer_, sizeof buffer_)) < 0 && errno == EINTR) {
        }
        if (n < 0) {
            throw std::ios_base::failure(std::strerror(errno));
        }
        setg(buffer_, buffer_, buffer_ + n);
        return n == 0 ? traits_type::eof() : traits_type::to_int_type(*gptr());
    }
    int_type overflow(int_type c) override {
        if (sync() != 0) {
            return traits_type::eof();
        }
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override {
        for (char* from = pbase(); from < pptr();) {
            const ssize_t n = ::write(fd_, from, static_cast<std::size_t>(pptr() - from));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                writeError_ = writeError_ ? writeError_ : (n < 0 ? errno : ENOSPC);
                setp(buffer_, buffer_ + sizeof buffer_);
                return -1;
            }
            from += n;
        }
        setp(buffer_, buffer_ + sizeof buffer_);
        return writeError_ ? -1 : 0;
    }

  private:
    int fd_;
    int writeError_ = 0;
    char buffer_[65536];
};

} // namespace

int main(int argc, char** argv) {
    velkaro::useUtf8Console();
    DescriptorBuffer input(STDIN_FILENO);
    DescriptorBuffer output(STDOUT_FILENO);
    std::istream in(&input);
    std::ostream out(&output);
    // Each line on standard error comes after the output before it, as with
    // std::cout; untied again before `out` is gone, since the standard
    // streams are flushed once more after main.
    std::ostream* const tied = std::cerr.tie(&out);
    int status = velkaro::runCli(velkaro::programArguments(argc, argv), in, out, std::cerr);
    std::cerr.tie(tied);
    out.flush();
    if (output.writeError()) {
        std::cerr << "velkaro-cli: cannot write the standard output: "
                  << std::strerror(output.writeError()) << "\n";
        status = 1;
    }
    return status;
}
