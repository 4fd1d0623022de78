#include "platform/graphics/EPSConverter.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tessarel {

namespace {

void epsFail(std::string* error, const std::string& reason)
{
    if (error != nullptr)
        *error = reason;
}

// A private folder for the two files, removed with everything in it.
struct EPSWorkFolder {
    std::filesystem::path path;
    EPSWorkFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tessarel-eps-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            path = pattern;
    }
    ~EPSWorkFolder()
    {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace

bool EPSConverter::isAvailable()
{
    const char* search = std::getenv("PATH");
    if (search == nullptr)
        return false;
    std::string folders = search;
    std::size_t start = 0;
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::filesystem::path candidate = std::filesystem::path(folders.substr(start, end - start)) / program;
        if (::access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

std::optional<std::vector<std::uint8_t>> EPSConverter::convertToPDF(
    std::span<const std::uint8_t> eps, std::string* error, std::chrono::milliseconds timeLimit)
{
    if (!isAvailable()) {
        epsFail(error, "Ghostscript (gs) is not installed");
        return std::nullopt;
    }
    const EPSWorkFolder folder;
    if (folder.path.empty()) {
        epsFail(error, "no temporary folder for the conversion");
        return std::nullopt;
    }
    const std::filesystem::path input = folder.path / "picture.eps";
    const std::filesystem::path output = folder.path / "picture.pdf";
    {
        std::ofstream out(input, std::ios::binary);
        out.write(reinterpret_cast<const char*>(eps.data()), static_cast<std::streamsize>(eps.size()));
        if (!out) {
            epsFail(error, "the picture could not be handed to Ghostscript");
            return std::nullopt;
        }
    }
    const std::string outputArgument = "-sOutputFile=" + output.string();
    const pid_t child = ::fork();
    if (child < 0) {
        epsFail(error, std::string("no process for Ghostscript: ") + std::strerror(errno));
        return std::nullopt;
    }
    if (child == 0) {
        // The child: limited memory, no input, its messages dropped.
        const rlimit memory {memoryLimitBytes, memoryLimitBytes};
        ::setrlimit(RLIMIT_AS, &memory);
        const int nothing = ::open("/dev/null", O_RDWR);
        if (nothing >= 0) {
            ::dup2(nothing, STDIN_FILENO);
            ::dup2(nothing, STDOUT_FILENO);
            ::dup2(nothing, STDERR_FILENO);
        }
        ::execlp(program, program, "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-sDEVICE=pdfwrite",
            outputArgument.c_str(), input.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + timeLimit;
    int status = 0;
    for (;;) {
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child)
            break;
        if (ended < 0 && errno != EINTR) {
            epsFail(error, "Ghostscript's end could not be read");
            return std::nullopt;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            epsFail(error, "the EPS program ran past its time limit and was ended");
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        epsFail(error, "Ghostscript refused the EPS program");
        return std::nullopt;
    }
    std::ifstream in(output, std::ios::binary);
    std::vector<std::uint8_t> pdf {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (pdf.size() < 5 || std::memcmp(pdf.data(), "%PDF", 4) != 0) {
        epsFail(error, "Ghostscript wrote no PDF");
        return std::nullopt;
    }
    return pdf;
}

}  // namespace tessarel
