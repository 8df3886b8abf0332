// The kivo program as an operator and a service manager end it: signals,
// a station picture that cannot be saved, a fault at start-up, the screen
// outputs of a run that ends with a question waiting, too little memory.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/text.h"
#include "tests/tools/kivo_process.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

// A TNC on a loopback TCP port the test listens on: it takes what KIVO
// writes to it.
class TncListener {
 public:
  TncListener() {
    listen_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof addr;
    if (bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && listen(listen_, 1) == 0 &&
        getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &size) == 0) {
      port_ = ntohs(addr.sin_port);
    }
  }
  ~TncListener() {
    if (link_ >= 0) close(link_);
    if (listen_ >= 0) close(listen_);
  }
  std::string Device() const { return "tcp:127.0.0.1:" + std::to_string(port_); }
  // Waits for the program pid to connect; false when it ended first.
  bool Accept(pid_t pid) {
    pollfd p{listen_, POLLIN, 0};
    while (poll(&p, 1, 200) == 0) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) return false;
    }
    link_ = accept(listen_, nullptr, nullptr);
    return link_ >= 0;
  }
  // Reads until text has come; false when the link closed first.
  bool ReadUntil(const std::string& text) {
    while (got.find(text) == std::string::npos) {
      if (!ReadSome()) return false;
    }
    return true;
  }
  // Reads until the program closes the link.
  void ReadToEnd() {
    while (ReadSome()) {
    }
  }
  std::string got;

 private:
  bool ReadSome() {
    char buf[4096];
    const ssize_t n = read(link_, buf, sizeof buf);
    if (n <= 0) return false;
    got.append(buf, static_cast<size_t>(n));
    return true;
  }
  int listen_ = -1;
  int link_ = -1;
  int port_ = 0;
};

int WaitExit(pid_t pid) {
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, 0), pid);
  return status;
}

class StationEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    work_ = WorkDir("station-end");
    MakeStation(home(), "N0END", "3347.00N");
  }
  void TearDown() override { fs::remove_all(work_); }
  fs::path home() const { return work_ / "station"; }
  fs::path errPath() const { return work_ / "stderr.txt"; }
  std::vector<std::string> Args(const std::vector<std::string>& extra) const {
    std::vector<std::string> args{KivoProgram(), "--headless", "--home", home().string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }
  int ErrFile() { return open(errPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644); }
  // Runs kivo to its end under a file-size limit (writes beyond it fail,
  // as on a full disk) or an address-space limit; the wait status.
  int RunLimited(const std::vector<std::string>& extra, int resource, rlim_t limit) {
    const std::vector<std::string> args = Args(extra);
    const int err = ErrFile();
    const pid_t pid = fork();
    if (pid == 0) {
      struct rlimit l {limit, limit};
      setrlimit(resource, &l);
      signal(SIGXFSZ, SIG_IGN);
      dup2(err, 2);
      std::vector<char*> argv;
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(err);
    return WaitExit(pid);
  }
  std::string Backup() const { return ReadAll(home() / "BAKS" / "BACKUP.BK"); }
  void WriteBackup(const std::string& text) const {
    std::ofstream out(home() / "BAKS" / "BACKUP.BK", std::ios::binary);
    out << text;
  }

  fs::path work_;
};

// SIGTERM, SIGINT and SIGHUP end the running station in order: the TNC
// given back with the default beacon, the station picture saved, exit 0.
TEST_F(StationEnd, SignalsEndTheStationInOrder) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    fs::remove(home() / "BAKS" / "BACKUP.BK");
    TncListener tnc;
    const int err = ErrFile();
    const pid_t pid = Spawn(Args({"--com1", tnc.Device()}), -1, err);
    close(err);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(tnc.Accept(pid)) << ReadAll(errPath());
    // The TNC set up: the program is at work.
    ASSERT_TRUE(tnc.ReadUntil("conv\r")) << tnc.got;
    const size_t setUp = tnc.got.size();
    kill(pid, signal);
    tnc.ReadToEnd();
    const int status = WaitExit(pid);
    const std::string name = strsignal(signal);
    ASSERT_TRUE(WIFEXITED(status)) << name;
    EXPECT_EQ(WEXITSTATUS(status), 0) << name << "\n" << ReadAll(errPath());
    const std::string restore = tnc.got.substr(setUp);
    EXPECT_NE(restore.find("\x03" "B E 120\rECHO ON\r"), std::string::npos) << name << ": " << restore;
    EXPECT_TRUE(EndsWith(restore, "AUTOLF ON\r")) << name << ": " << restore;
    EXPECT_NE(Backup().find("l,N0END"), std::string::npos) << name;
    EXPECT_NE(ReadAll(errPath()).find("kivo: ended on SIG"), std::string::npos) << ReadAll(errPath());
  }
}

// A second signal while the first is handled ends the program at once:
// nothing of the end is done.
TEST_F(StationEnd, ASecondSignalEndsAtOnce) {
  TncListener tnc;
  const pid_t pid = Spawn(Args({"--com1", tnc.Device()}));
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(tnc.Accept(pid));
  ASSERT_TRUE(tnc.ReadUntil("conv\r")) << tnc.got;
  const size_t setUp = tnc.got.size();
  // Both arrive together: the program is stopped while they are sent.
  kill(pid, SIGSTOP);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
  ASSERT_TRUE(WIFSTOPPED(status));
  kill(pid, SIGTERM);
  kill(pid, SIGINT);
  kill(pid, SIGCONT);
  tnc.ReadToEnd();
  status = WaitExit(pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_TRUE(WTERMSIG(status) == SIGTERM || WTERMSIG(status) == SIGINT) << WTERMSIG(status);
  EXPECT_EQ(tnc.got.find("B E 120", setUp), std::string::npos);
  EXPECT_FALSE(fs::exists(home() / "BAKS" / "BACKUP.BK"));
}

// A picture that cannot be saved (here: larger than the files may be) is
// never lost silently. The end of a run says so and exits 1; a quit stays
// in the program unless the operator quits again on the note.
TEST_F(StationEnd, AStationPictureThatCannotBeSaved) {
  struct Case {
    const char* keys;
    int exit;
    size_t notes;  // lines telling that the picture was not saved
  } const cases[] = {
      {"", 1, 1},
      {"qq\rq", 0, 2},  // quit, the save fails, quit again knowingly
      {"qq\rx", 1, 2},  // quit, the save fails, back to work; the run ends
  };
  for (const Case& c : cases) {
    WriteBackup("old backup\r\n");
    std::vector<std::string> extra{"--run-for", "6"};
    if (*c.keys) extra.insert(extra.end(), {"--keys", c.keys});
    const int status = RunLimited(extra, RLIMIT_FSIZE, 1024);
    const std::string err = ReadAll(errPath());
    ASSERT_TRUE(WIFEXITED(status)) << c.keys;
    EXPECT_EQ(WEXITSTATUS(status), c.exit) << c.keys << "\n" << err;
    EXPECT_EQ(Backup(), "old backup\r\n") << c.keys;
    // The notes double a backslash.
    const std::string note = "the station picture was not saved: BAKS\\\\BACKUP.BK: File too large";
    size_t notes = 0;
    for (size_t at = err.find(note); at != std::string::npos; at = err.find(note, at + 1)) ++notes;
    EXPECT_EQ(notes, c.notes) << c.keys << "\n" << err;
  }
}

// A station whose first map cannot be read stops at start-up with a
// status that says so, and leaves the last station picture as it was.
TEST_F(StationEnd, AMissingFirstMapStopsWithAFault) {
  WriteBackup("old backup\r\n");
  {
    std::ofstream list(home() / "MAPLIST.TST", std::ios::binary);
    list << " 33 ,lat\r\n 84 ,lon\r\n 100 ,range\r\n 0 ,x\r\n* BEGIN *\r\nGONE.MAP,33,84,8192,x\r\n";
  }
  std::string config = ReadAll(home() / "CFIG73c.KIV");
  const size_t at = config.find("MAPLIST.USA");
  ASSERT_NE(at, std::string::npos);
  config.replace(at, 11, "MAPLIST.TST");
  {
    std::ofstream out(home() / "CFIG73c.KIV", std::ios::binary);
    out << config;
  }
  const int err = ErrFile();
  const pid_t pid = Spawn(Args({"--run-for", "60"}), -1, err);
  close(err);
  const int status = WaitExit(pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(ReadAll(errPath()).find("kivo: cannot read the first map MAPS\\\\GONE.MAP: not found"), std::string::npos)
      << ReadAll(errPath());
  EXPECT_EQ(Backup(), "old backup\r\n");
}

// The screen outputs show the screen as it stood when the run ended: the
// load question still waiting on the input row, not the end's notes.
TEST_F(StationEnd, TheScreenOutputsShowTheScreenWhenTheRunEnded) {
  const fs::path text = work_ / "screen.txt";
  const fs::path png = work_ / "screen.png";
  const int err = ErrFile();
  const pid_t pid = Spawn(Args({"--keys", "fl", "--run-for", "8", "--screen-text", text.string(), "--screenshot",
                                png.string()}),
                          -1, err);
  close(err);
  const int status = WaitExit(pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadAll(errPath());
  const std::string screen = ReadAll(text);
  EXPECT_NE(screen.find("The following backup files are available."), std::string::npos) << screen;
  EXPECT_NE(screen.find(" Enter file for reload (B for BACKUP or CR for none):"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("SAVING"), std::string::npos) << screen;
  EXPECT_GT(fs::file_size(png), 0u);
  EXPECT_NE(Backup().find("l,N0END"), std::string::npos);  // the end did run
}

// The demo in a station directory that holds the operator's picture keeps
// its own picture apart and leaves the operator's as it was.
TEST_F(StationEnd, TheDemoLeavesTheOperatorsPictureAlone) {
  WriteBackup("the operator's picture\r\n");
  const int err = ErrFile();
  const pid_t pid = Spawn(Args({"--demo", "--run-for", "3"}), -1, err);
  close(err);
  const int status = WaitExit(pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadAll(errPath());
  EXPECT_EQ(Backup(), "the operator's picture\r\n");
  EXPECT_NE(ReadAll(home() / "BAKS" / "DEMO.BK").find("l,N0DEMO"), std::string::npos);
}

// Tables too large for the memory the program may have: a plain message
// and status 1 (the same limit lets the classic size start).
TEST_F(StationEnd, TablesTooLargeForTheMemoryStopPlainly) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than the limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than the limit";
#endif
#endif
  constexpr rlim_t kLimit = 48u << 20;
  int status = RunLimited({"--run-for", "1"}, RLIMIT_AS, kLimit);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << ReadAll(errPath());
  status = RunLimited({"--run-for", "1", "--table-size", "100000"}, RLIMIT_AS, kLimit);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(ReadAll(errPath()).find("kivo: out of memory: the station tables of 100000 entries do not fit"),
            std::string::npos)
      << ReadAll(errPath());
}

}  // namespace
}  // namespace kv::test
