#pragma once
// An SQLite VFS for durability tests: files go to the real disk through the
// "unix" VFS, while this layer remembers, for every file, what a power cut
// would leave of it, as SQLite's own crash tests do.
//
// What is durable: a file's bytes as of its last xSync; a file's existence
// once its folder is synced (a delete with dirSync, or the first sync of a
// new journal, which the unix VFS follows with a folder sync); a deletion the
// same way. At a cut every write, truncation, creation and deletion not yet
// made durable is undone on the disk (all of them, or a random subset in
// Survivors::Random: writes that reach the platter out of order), and from
// then on every call fails, as the dying process would see it. restore()
// turns the power back on.
#include <cstdint>
#include <string>

namespace hs::test {

class PowerCutVfs {
public:
    enum class Survivors { None, Random };

    // Registers the VFS (once per process) and returns it.
    static PowerCutVfs& get();
    static constexpr const char* k_name = "hs-powercut";

    // The cut comes instead of the n-th write, truncation, sync or delete
    // from now (1: the next one); 0 disarms.
    void cut_at(std::uint64_t operation, Survivors survivors = Survivors::None, std::uint32_t seed = 1);
    void cut_now(Survivors survivors = Survivors::None, std::uint32_t seed = 1);
    bool is_cut() const;
    // Power back on: calls reach the disk again. Forgets all bookkeeping.
    void restore();
    // Writes, truncations and syncs fail with an I/O error (a failing disk),
    // without a cut.
    void set_failing(bool failing);
    // Writes, truncations, syncs and deletes passed to the disk so far.
    std::uint64_t operations() const;

private:
    PowerCutVfs() = default;
};

}  // namespace hs::test
