// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "files/TextFile.h"
#include "support/TempTree.h"
#include "table/TableBlind.h"
#include "table/TableHost.h"
#include "table/TableInvitation.h"
#include "table/TableKeep.h"
#include "table/TableLedger.h"
#include "table/TableMessage.h"

namespace {

// Pins down the rules of a shared dice table, from the invitation text a player receives to the
// files left on disk. An invitation names a host, port, table, player and key. Rolls are encoded
// as messages, decoded against the topic they arrive on, and then numbered and replayed by a
// ledger that decides who may see what. The host tests read back the generated broker files, while
// the keep and blind tests write state to a temporary tree and load it again through separate
// calls. Most tests build their input with one sample-roll helper, which gives every roll a fresh
// id.
struct InvitationCase {
    const char* text;
    bool valid;
};

class InvitationTest : public testing::TestWithParam<InvitationCase> {};

// Parsing and formatting must be exact inverses: an accepted text has to come back byte for byte,
// so each invitation has a single spelling. That fits the rejection of port 01883, which names the
// same number as 1883 but is written differently.
TEST_P(InvitationTest, IsParsedStrictly) {
    std::string error;
    const auto inv = ParseInvitation(GetParam().text, error);
    EXPECT_EQ(inv.has_value(), GetParam().valid) << GetParam().text << ": " << error;
    if (inv) {
        EXPECT_EQ(FormatInvitation(*inv), GetParam().text);
    } else {
        // A refusal must also leave a reason, so that a caller has something to show.
        EXPECT_FALSE(error.empty());
    }
}

// Most rejected cases differ from a valid text in one detail, so a failure points at a single
// rule. The ports 0 and 65536 sit just outside the range 1 to 65535. An underscore is fine in a
// table name (t_1) but not in a host (h_x). The accepted keys have 16 characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, InvitationTest,
    testing::Values(
        InvitationCase{
            "arvendo-table://gm.example.org:8883/Thursday?player=Mira&key=0123456789abcdef", true},
        InvitationCase{"arvendo-table://127.0.0.1:1883/t_1?player=Bran-2&key=ABCDEFGHIJKLMNOP",
                       true},
        InvitationCase{"arvendo-table://[::1]:1883/t?player=M&key=0123456789abcdef", true},
        // Another order, or anything more or less, is not an invitation.
        InvitationCase{"arvendo-table://h:1883/t?key=0123456789abcdef&player=M", false},
        InvitationCase{"arvendo-table://h:1883/t?player=M", false},
        InvitationCase{"arvendo-table://h:1883/t?player=M&key=0123456789abcdef&x=1", false},
        InvitationCase{"arvendo-table://h:1883/t?player=M&player=N&key=0123456789abcdef", false},
        InvitationCase{"arvendo-table://h:1883/t?player=M&key=short", false},
        // Names that would reach into other topics or other files.
        InvitationCase{"arvendo-table://h:1883/a/b?player=M&key=0123456789abcdef", false},
        InvitationCase{"arvendo-table://h:1883/t?player=%2B&key=0123456789abcdef", false},
        InvitationCase{"arvendo-table://h:1883/t?player=#&key=0123456789abcdef", false},
        InvitationCase{"arvendo-table://h:1883/t?player=a+b&key=0123456789abcdef", false},
        InvitationCase{"arvendo-table://h:1883/t?player=M&key=0123456789abcdef\n", false},
        InvitationCase{"arvendo-table://h:0/t?player=M&key=0123456789abcdef", false},
        InvitationCase{"arvendo-table://h:65536/t?player=M&key=0123456789abcdef", false},
        InvitationCase{"arvendo-table://h:01883/t?player=M&key=0123456789abcdef", false},
        InvitationCase{"arvendo-table://h/t?player=M&key=0123456789abcdef", false},
        InvitationCase{"arvendo-table://h_x:1883/t?player=M&key=0123456789abcdef", false},
        InvitationCase{"http://h:1883/t?player=M&key=0123456789abcdef", false},
        InvitationCase{"", false}));

TEST(Invitation, TlsIsOnForAnotherMachine) {
    for (const char* local : {"localhost", "127.0.0.1", "127.1.2.3", "[::1]"})
        EXPECT_TRUE(IsLocalHost(local)) << local;
    for (const char* remote : {"gm.example.org", "192.168.1.5", "128.0.0.1"})
        EXPECT_FALSE(IsLocalHost(remote)) << remote;
}

// Builds a consistent roll: the die, the total and the text all say 17. Each call draws a new id,
// so two calls with the same arguments give two different rolls; a test that needs a duplicate
// must reuse the object.
TableRoll SampleRoll(const std::string& player = "Mira", RollMode mode = RollMode::Public,
                     long long seq = 1) {
    TableRoll roll;
    roll.id = NewRollId();
    roll.player = player;
    roll.seq = seq;
    roll.mode = mode;
    roll.entry.time = "2027-01-03T10:15:02+01:00";
    roll.entry.source = "dice-roller";
    roll.entry.expression = "1d20";
    roll.entry.dice = {{"17"}};
    roll.entry.total = 17;
    roll.entry.text = "1d20: [17] = 17";
    return roll;
}

// The roll is GmOnly, so it has to be decoded from the gm topic. The decoded message keeps the
// entry's own source, "dice-roller"; only the entry made for the log is relabelled "table:Mira".
TEST(TableMessage, RoundTripsARollAsItsLogLinePlusIdSeqAndMode) {
    const TableRoll roll = SampleRoll("Mira", RollMode::GmOnly, 7);
    const std::string payload = EncodeTableRoll(roll);
    // The roll log reads the message as its own line.
    const auto asLine = DecodeRollLogLine(payload);
    ASSERT_TRUE(asLine);
    EXPECT_EQ(*asLine, roll.entry);
    DropReason why;
    const auto msg = DecodeTableMessage("T", "arvendo/T/gm/Mira", payload, why);
    ASSERT_TRUE(msg) << DropReasonName(why);
    EXPECT_EQ(msg->roll, roll);
    EXPECT_EQ(TableLogEntry(msg->roll).source, "table:Mira");
}

TEST(TableMessage, DropsWhatIsNotARollOfTheTopicsOwner) {
    const std::string mira = EncodeTableRoll(SampleRoll());
    const std::string secret = EncodeTableRoll(SampleRoll("Mira", RollMode::Blind));
    // Each broken variant starts from a valid payload and changes one field, so the drop can only
    // come from that field. Sequence numbers start at 1, which makes 0 malformed.
    nlohmann::json noId = nlohmann::json::parse(mira);
    noId.erase("id");
    nlohmann::json selfMode = nlohmann::json::parse(mira);
    selfMode["mode"] = "self";
    nlohmann::json badSeq = nlohmann::json::parse(mira);
    badSeq["seq"] = 0;
    struct Case {
        const char* topic;
        std::string payload;
        DropReason why;
    };
    // The topic and the payload are judged together: the same valid roll is forged under Bran's
    // topic and misplaced under gm, because its mode is public. The oversized payload is only
    // spaces, which is not JSON either, so getting Oversized rather than Malformed shows that the
    // size is checked before parsing.
    const Case cases[] = {
        {"arvendo/T/roll/Bran", mira, DropReason::ForgedName},
        {"arvendo/T/roll/Mira", std::string(kMaxTableMessageBytes + 1, ' '), DropReason::Oversized},
        {"arvendo/Other/roll/Mira", mira, DropReason::WrongTopic},
        {"arvendo/T/secret/Mira", mira, DropReason::WrongTopic},
        {"arvendo/T/roll/Mi+ra", mira, DropReason::WrongTopic},
        {"arvendo/T/roll", mira, DropReason::WrongTopic},
        // A secret roll on the public topic, or the other way round.
        {"arvendo/T/roll/Mira", secret, DropReason::WrongTopic},
        {"arvendo/T/gm/Mira", mira, DropReason::WrongTopic},
        {"arvendo/T/roll/Mira", "{not json", DropReason::Malformed},
        {"arvendo/T/roll/Mira", "[1,2]", DropReason::Malformed},
        {"arvendo/T/roll/Mira", "{\"time\":\"\xff\"}", DropReason::Malformed},
        {"arvendo/T/roll/Mira", noId.dump(), DropReason::Malformed},
        {"arvendo/T/roll/Mira", selfMode.dump(), DropReason::Malformed},
        {"arvendo/T/roll/Mira", badSeq.dump(), DropReason::Malformed},
        {"arvendo/T/presence/Mira", "maybe", DropReason::Malformed},
    };
    for (const Case& c : cases) {
        // Reset for each case, so a reason left by the previous one cannot satisfy the check
        // below.
        DropReason why = DropReason::None;
        EXPECT_FALSE(DecodeTableMessage("T", c.topic, c.payload, why)) << c.topic;
        // Only the first 40 bytes are printed, since one payload is longer than the message limit.
        EXPECT_EQ(why, c.why) << c.topic << " " << c.payload.substr(0, 40);
    }
}

TEST(TableMessage, AHugeRollIsCutToFitAndStillReadsBack) {
    TableRoll roll = SampleRoll();
    // 40000 dice take about 160 kB as quoted JSON values, and the text adds another 100 kB.
    roll.entry.dice.assign(1, std::vector<std::string>(40000, "6"));
    roll.entry.text = std::string(100000, 'x');
    const std::string payload = EncodeTableRoll(roll);
    EXPECT_LE(payload.size(), kMaxTableMessageBytes);
    DropReason why;
    const auto msg = DecodeTableMessage("T", "arvendo/T/roll/Mira", payload, why);
    ASSERT_TRUE(msg);
    // The total is carried as a value of its own and not recomputed from the dice, so it survives
    // the cut.
    EXPECT_EQ(msg->roll.entry.total, 17);
    EXPECT_EQ(msg->roll.entry.text.size(), kMaxTableTextBytes);
}

TEST(TableLedger, ShowsEachRollOnceAndCountsTheGaps) {
    CTableLedger ledger;
    // Kept in a variable because the second Accept must see the same id to be refused as a
    // duplicate.
    TableRoll a = SampleRoll("Mira", RollMode::Public, 1);
    EXPECT_TRUE(ledger.Accept(a));
    EXPECT_FALSE(ledger.Accept(a));
    EXPECT_TRUE(ledger.Accept(SampleRoll("Mira", RollMode::GmOnly, 4)));
    EXPECT_TRUE(ledger.Accept(SampleRoll("Bran", RollMode::Public, 9)));
    EXPECT_TRUE(ledger.Accept(SampleRoll("Bran", RollMode::Public, 10)));
    // Mira's numbers 1 and 4 leave 2 and 3 open, so two are missing; public and secret rolls share
    // one numbering. Bran is first seen at 9, and the numbers before a player's first roll are not
    // counted as lost.
    EXPECT_EQ(ledger.Missing("Mira"), 2);
    EXPECT_EQ(ledger.Missing("Bran"), 0);
    EXPECT_EQ(ledger.GapTexts(), std::vector<std::string>{"2 rolls of Mira not received"});
    // The missing one arrives late: the gap closes.
    EXPECT_TRUE(ledger.Accept(SampleRoll("Mira", RollMode::Public, 2)));
    EXPECT_TRUE(ledger.Accept(SampleRoll("Mira", RollMode::Public, 3)));
    EXPECT_TRUE(ledger.GapTexts().empty());
}

TEST(TableLedger, AnswersALateJoinerWithTheLastHundredItMaySee) {
    CTableLedger ledger;
    TableRoll blind = SampleRoll("Bran", RollMode::Blind, 1);
    ledger.Accept(blind);
    ledger.Accept(SampleRoll("Mira", RollMode::GmOnly, 1));
    ledger.Accept(SampleRoll("Bran", RollMode::GmOnly, 2));
    // These 150 public rolls push the three earlier ones out of a history of 100.
    for (int i = 0; i < 150; ++i) ledger.Accept(SampleRoll("GM", RollMode::Public, i + 1));
    std::vector<TableRoll> forMira = ledger.HistoryFor("Mira");
    ASSERT_EQ(forMira.size(), 100u);
    // Oldest first: of 150 rolls the last 100 are numbers 51 to 150.
    EXPECT_EQ(forMira.front().seq, 51);
    EXPECT_EQ(forMira.back().seq, 150);
    // Few public ones: Bran's own secret roll, Mira's never; a blind one once shown
    // to its roller, and to no one else.
    CTableLedger few;
    few.Accept(blind);
    few.Accept(SampleRoll("Mira", RollMode::GmOnly, 1));
    TableRoll own = SampleRoll("Bran", RollMode::GmOnly, 2);
    few.Accept(own);
    // Three rolls are in the ledger, but Bran gets one: his own blind roll is withheld even from
    // him until it is revealed.
    EXPECT_EQ(few.HistoryFor("Bran"), std::vector<TableRoll>{own});
    few.Reveal(blind.id);
    // The revealed roll returns to its place in order of arrival, ahead of the later one, rather
    // than being appended.
    EXPECT_EQ(few.HistoryFor("Bran"), (std::vector<TableRoll>{blind, own}));
    for (const TableRoll& roll : few.HistoryFor("Mira")) EXPECT_NE(roll.id, blind.id);
}

// Gives only the permission bits, without the file type. If the file cannot be read, the test is
// marked as failed and the result is 0, because the structure starts zeroed.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 0777;
}

TEST(TableHost, WritesPrivateFilesThatMakeTheModesReal) {
    TempTree tree;
    CTableHost host(tree.root() + "/state/table");
    TableHostSettings settings;
    settings.table = "Thursday";
    settings.address = "127.0.0.1";
    settings.port = 18999;
    std::string error;
    ASSERT_TRUE(host.Prepare(settings, error)) << error;
    EXPECT_EQ(ModeOf(tree.root() + "/state/table"), 0700u);
    // The password and ACL files decide who gets in and who reads what, so the group and others
    // get no access.
    for (const std::string& path : {host.ConfigPath(), host.PasswordPath(), host.AclPath()})
        EXPECT_EQ(ModeOf(path), 0600u) << path;
    std::string conf, acl, passwd;
    ASSERT_TRUE(ReadWholeFile(host.ConfigPath(), conf));
    ASSERT_TRUE(ReadWholeFile(host.AclPath(), acl));
    ASSERT_TRUE(ReadWholeFile(host.PasswordPath(), passwd));
    EXPECT_NE(conf.find("allow_anonymous false\n"), std::string::npos);
    EXPECT_NE(conf.find("listener 18999 127.0.0.1\n"), std::string::npos);
    // The two lines are searched as one string because in the ACL a topic rule belongs to the user
    // line above it.
    EXPECT_NE(acl.find("user GM\ntopic readwrite arvendo/Thursday/#\n"), std::string::npos);
    // The broker replaces %u with the name of the connected user, so a player can write secret
    // rolls only under their own name.
    EXPECT_NE(acl.find("pattern write arvendo/Thursday/gm/%u\n"), std::string::npos);
    // Secrecy rests on this absence: no pattern lets players read the gm topics, so the broker
    // itself withholds those rolls instead of relying on each client to hide them.
    EXPECT_EQ(acl.find("pattern read arvendo/Thursday/gm"), std::string::npos);
    // Hashed: neither key is in the file.
    const auto mira = host.Invite("Mira", "gm.example.org", error);
    ASSERT_TRUE(mira) << error;
    // Read again because the invitation adds a line for the player to this file; the earlier copy
    // does not have it.
    ASSERT_TRUE(ReadWholeFile(host.PasswordPath(), passwd));
    EXPECT_EQ(passwd.find(mira->key), std::string::npos);
    EXPECT_EQ(passwd.find(host.GameMaster().key), std::string::npos);
    // Searching backwards from position 0 is a starts-with test: the game master's line comes
    // first.
    EXPECT_EQ(passwd.rfind("GM:", 0), 0u);
    EXPECT_NE(passwd.find("\nMira:"), std::string::npos);
    EXPECT_EQ(mira->host, "gm.example.org");
    EXPECT_NE(mira->key, host.GameMaster().key);
    // GM is the game master's own user, with access to every topic of the table, so no player may
    // be invited under it. A slash in a name would add a level to the topic.
    EXPECT_FALSE(host.Invite("GM", "h", error));
    EXPECT_FALSE(host.Invite("a/b", "h", error));
}

TEST(TableKeep, KeepsTheInvitationReadableByTheUserAlone) {
    TempTree tree;
    const std::string path = tree.root() + "/config/table.json";
    KeptTable kept;
    std::string error;
    kept.invitation = *ParseInvitation(
        "arvendo-table://gm.example.org:8883/Thursday?player=Mira&key=0123456789abcdef", error);
    kept.tls = true;
    kept.caFile = "/etc/ca.pem";
    ASSERT_TRUE(SaveKeptTable(kept, error, path)) << error;
    // The file holds the key of the seat, hence the same private mode as the host's files.
    EXPECT_EQ(ModeOf(path), 0600u);
    const auto back = LoadKeptTable(error, path);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->invitation, kept.invitation);
    EXPECT_EQ(back->caFile, "/etc/ca.pem");
    ASSERT_TRUE(ForgetKeptTable(path));
    // After forgetting, loading yields no value rather than an empty invitation.
    EXPECT_FALSE(LoadKeptTable(error, path));
}

TEST(TableKeep, NumbersAndUnsentRollsOutliveTheRun) {
    TempTree tree;
    const TableInvitation seat{"h", 1883, "T", "Mira", "0123456789abcdef"};
    const std::string folder = tree.root() + "/state";
    // The counter lives in the folder, not in an object, so separate calls continue it. A restart
    // from 1 would reuse numbers the other players' ledgers have already seen.
    EXPECT_EQ(NextTableSeq(folder, seat), 1);
    EXPECT_EQ(NextTableSeq(folder, seat), 2);
    const std::vector<TableRoll> rolls{SampleRoll("Mira", RollMode::Public, 1),
                                       SampleRoll("Mira", RollMode::Blind, 2)};
    ASSERT_TRUE(SaveOutbox(folder, seat, rolls));
    // Order, ids and modes must all survive, so a blind roll waiting to be sent stays blind.
    EXPECT_EQ(LoadOutbox(folder, seat), rolls);
    // Saving an empty list is how the outbox is cleared once nothing is waiting.
    ASSERT_TRUE(SaveOutbox(folder, seat, {}));
    EXPECT_TRUE(LoadOutbox(folder, seat).empty());
}

// A reveal names the roll alone, on its roller's topic; anything else there is dropped.
TEST(TableMessage, AReveal) {
    const std::string id = NewRollId();
    DropReason why;
    const auto msg = DecodeTableMessage("T", "arvendo/T/reveal/Mira", EncodeReveal(id), why);
    ASSERT_TRUE(msg) << DropReasonName(why);
    EXPECT_EQ(msg->kind, TableMessage::Kind::Reveal);
    EXPECT_EQ(msg->roll.id, id);
    // The payload holds only the id, so the player is taken from the topic.
    EXPECT_EQ(msg->roll.player, "Mira");
    // A whole roll (with a value of the game master's choosing) is no reveal.
    for (const std::string& payload :
         {EncodeTableRoll(SampleRoll("Mira", RollMode::Blind)), std::string("{\"id\":\"12\"}"),
          std::string("{\"id\":7}"), std::string("[]"),
          std::string("{\"id\":\"" + id + "\",\"total\":20}")}) {
        // The last payload has a valid id and fails only for its extra total: a reveal may not
        // bring a result along, so the number shown stays the one that was rolled.
        EXPECT_FALSE(DecodeTableMessage("T", "arvendo/T/reveal/Mira", payload, why)) << payload;
        EXPECT_EQ(why, DropReason::Malformed) << payload;
    }
}

// The marks of a roll of the table go into the log line and back; the
// message carries its own id and mode, never the entry's.
TEST(TableMessage, TheLogKeepsTheTablesMarks) {
    TableRoll roll = SampleRoll("Mira", RollMode::Blind);
    const RollLogEntry logged = TableLogEntry(roll);
    EXPECT_EQ(logged.tableId, roll.id);
    EXPECT_EQ(logged.tableMode, "blind");
    // The log entry takes over the id and the mode but is not marked hidden by itself; the
    // roller's copy below sets that mark explicitly.
    EXPECT_FALSE(logged.hidden);
    RollLogEntry own = roll.entry;
    own.tableId = roll.id;
    own.tableMode = "blind";
    own.hidden = true;
    const auto back = DecodeRollLogLine(EncodeRollLogLine(own));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, own);
    roll.entry = own;
    // Even when the entry carries the mark, the message must not contain it: hiding is a matter of
    // the local log.
    EXPECT_EQ(EncodeTableRoll(roll).find("hidden"), std::string::npos);
    // A "hidden" that is not a boolean hides rather than shows.
    const auto odd = DecodeRollLogLine(
        R"({"time":"t","source":"cli","expression":"1d20","total":3,"hidden":"no"})");
    ASSERT_TRUE(odd);
    EXPECT_TRUE(odd->hidden);
}

// The book of one's blind rolls: unknown ids are told apart, a reveal is
// kept, and a roll missing from the book stays hidden.
TEST(TableBlind, KeepsWhatWasRevealed) {
    TempTree tree;
    const std::string folder = tree.root() + "/table";
    const std::string a = NewRollId(), b = NewRollId();
    // Asked before anything has been added: a book that does not exist yet answers Unknown instead
    // of failing.
    EXPECT_EQ(RevealBlindRoll(folder, a), RevealResult::Unknown);
    AddBlindRoll(folder, a);
    AddBlindRoll(folder, b);
    // Being in the book is not being revealed; only the reveal below moves an id into this set.
    EXPECT_TRUE(RevealedBlindRolls(folder).empty());
    EXPECT_EQ(RevealBlindRoll(folder, a), RevealResult::Revealed);
    EXPECT_EQ(RevealBlindRoll(folder, a), RevealResult::Already);
    EXPECT_EQ(RevealBlindRoll(folder, NewRollId()), RevealResult::Unknown);
    // The unknown id was not recorded in passing, so the set holds exactly one roll.
    EXPECT_EQ(RevealedBlindRolls(folder), std::set<std::string>{a});
    EXPECT_EQ(ModeOf(folder + "/blind.json"), 0600u);

    RollLogEntry entry = SampleRoll().entry;
    entry.tableId = b;
    // Roll b is unrevealed, yet it is shown, because without the hidden mark the book has no say.
    // Once the mark is set, the missing reveal hides it.
    EXPECT_FALSE(HiddenFromRoller(entry, RevealedBlindRolls(folder)));
    entry.hidden = true;
    EXPECT_TRUE(HiddenFromRoller(entry, RevealedBlindRolls(folder)));
    const RollLogEntry masked = MaskedBlindRoll(entry);
    // The mask keeps the expression and drops the result: "1d20: [17] = 17" becomes "1d20: ?".
    EXPECT_EQ(masked.text, entry.expression + ": ?");
    EXPECT_EQ(EncodeRollLogLine(masked).find(entry.text), std::string::npos);
    entry.tableId = a;
    // The same entry, still marked hidden, is shown as soon as its id is one that was revealed.
    EXPECT_FALSE(HiddenFromRoller(entry, RevealedBlindRolls(folder)));
    // A damaged book forgets the reveals: the rolls are hidden again, not shown.
    ASSERT_TRUE(WriteFileAtomically(folder + "/blind.json", "{garbage"));
    // This entry was visible a moment ago. The set is read from disk on each call, so the
    // unreadable book yields no reveals and the mark hides the roll again.
    EXPECT_TRUE(HiddenFromRoller(entry, RevealedBlindRolls(folder)));
}

}  // namespace
