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
#include <sys/stat.h>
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

// A private folder for the two files, removed with everything in it; inside it
// an empty one that is all the temporary folder Ghostscript gets.
struct EPSWorkFolder {
    std::filesystem::path path;
    std::filesystem::path scratch;
    EPSWorkFolder()
    {
        std::error_code failed;
        const std::filesystem::path temporary = std::filesystem::temp_directory_path(failed);
        if (failed)
            return;
        std::string pattern = (temporary / "tessarel-eps-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            return;
        path = pattern;
        if (::mkdir((path / "scratch").c_str(), 0700) == 0)
            scratch = path / "scratch";
    }
    ~EPSWorkFolder()
    {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
};

// The program's full name on the search path; empty when it is not there.
std::filesystem::path ghostscriptPath()
{
    const char* search = std::getenv("PATH");
    if (search == nullptr)
        return {};
    std::string folders = search;
    std::size_t start = 0;
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::filesystem::path candidate
            = std::filesystem::path(folders.substr(start, end - start)) / EPSConverter::program;
        if (candidate.is_absolute() && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

} // namespace

bool EPSConverter::isAvailable()
{
    return !ghostscriptPath().empty();
}

std::optional<std::vector<std::uint8_t>> EPSConverter::convertToPDF(
    std::span<const std::uint8_t> eps, std::string* error, std::chrono::milliseconds timeLimit)
{
    const std::filesystem::path ghostscript = ghostscriptPath();
    if (ghostscript.empty()) {
        epsFail(error, "Ghostscript (gs) is not installed");
        return std::nullopt;
    }
    const EPSWorkFolder folder;
    if (folder.scratch.empty()) {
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
    // Even with -dSAFER a program may read and write the temporary folder, so
    // the child's is the empty scratch folder, also its working folder. Nothing
    // else of this process's environment goes along: settings such as
    // GS_OPTIONS or GS_LIB would change what the child permits or loads.
    const std::string outputArgument = "-sOutputFile=" + output.string();
    const std::string scratch = folder.scratch.string();
    const std::string environment[] = { "TMPDIR=" + scratch, "TEMP=" + scratch, "TMP=" + scratch, "LC_ALL=C" };
    const char* const arguments[] = { program, "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop",
        "-sDEVICE=pdfwrite", outputArgument.c_str(), input.c_str(), nullptr };
    const char* const environmentPointers[]
        = { environment[0].c_str(), environment[1].c_str(), environment[2].c_str(), environment[3].c_str(), nullptr };
    const long openFiles = ::sysconf(_SC_OPEN_MAX);
    const int lastDescriptor = openFiles > 0 && openFiles < 65536 ? static_cast<int>(openFiles) - 1 : 65535;
    const pid_t child = ::fork();
    if (child < 0) {
        epsFail(error, std::string("no process for Ghostscript: ") + std::strerror(errno));
        return std::nullopt;
    }
    if (child == 0) {
        // The child: limited memory, no input, its messages dropped, none of
        // this process's open files, only what was made above (no allocation
        // between fork and exec).
        const rlimit memory {memoryLimitBytes, memoryLimitBytes};
        ::setrlimit(RLIMIT_AS, &memory);
        const int nothing = ::open("/dev/null", O_RDWR);
        if (nothing < 0 || ::dup2(nothing, STDIN_FILENO) < 0 || ::dup2(nothing, STDOUT_FILENO) < 0
            || ::dup2(nothing, STDERR_FILENO) < 0 || ::chdir(scratch.c_str()) != 0)
            ::_exit(127);
        if (::close_range(3, ~0U, 0) != 0) {
            for (int descriptor = 3; descriptor <= lastDescriptor; ++descriptor)
                ::close(descriptor);
        }
        ::execve(
            ghostscript.c_str(), const_cast<char* const*>(arguments), const_cast<char* const*>(environmentPointers));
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
