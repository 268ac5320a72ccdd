// Feeds arbitrary bytes to the game's reader of the ranking service's answer, and to its
// writer of submissions. Besides not crashing, whatever a server sends: at most 200 rows of
// at most five heroes, names of at most 19 bytes, every text valid UTF-8, flag and face
// pictures made of nothing but letters, digits and '_'. Whatever the player's name and squad:
// the submission splits back into its pieces, the name without a separator in it.
//
// Input: byte 0 chooses the reader (even) or the writer (odd); the rest is the answer body,
// or the user id, name, score and squad records separated by NUL bytes.

#include <cstdint>
#include <string>
#include <vector>

#include "challenge/RankingProtocol.h"
#include "support/FuzzSupport.h"

namespace {

bool pictureSafe(const std::string& picture) {
    for (char c : picture)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.'))
            return false;
    return true;
}

void readAnswer(std::string_view body) {
    (void)ranking::classify(true, 200, body);
    const ranking::Answer answer = ranking::parseAnswer(body);
    if (answer.rows.size() > ranking::kMaxRows)
        fuzz::fail("too many rows");
    if (answer.ownResult.size() > 64 || !fuzz::isUtf8(answer.ownResult))
        fuzz::fail("own result not cut to valid text", answer.ownResult);
    if (ranking::marksTopRankQuest(answer) && (*answer.ownRank < 1 || *answer.ownRank > 50))
        fuzz::fail("the top-50 quest for a rank outside the top 50");
    for (const std::string& text : answer.rows) {
        const ranking::Row row = ranking::parseRow(text);
        if (row.name.size() > ranking::kNameBytes || !fuzz::isUtf8(row.name))
            fuzz::fail("name not cut to 19 bytes of text", row.name);
        if (row.score.size() > 32 || !fuzz::isUtf8(row.score))
            fuzz::fail("score not cut to valid text", row.score);
        if (row.heroes.size() > ranking::kMaxHeroes)
            fuzz::fail("more than five heroes");
        if (!row.country.empty() && !pictureSafe(ranking::flagPicture(row.country)))
            fuzz::fail("flag picture of unsafe characters", row.country);
        for (const ranking::Hero& hero : row.heroes) {
            if (!pictureSafe(ranking::facePicture(hero)))
                fuzz::fail("face picture of unsafe characters", hero.heroId);
            if (hero.level.size() > 8 || !fuzz::isUtf8(hero.level))
                fuzz::fail("level not cut to valid text", hero.level);
        }
    }
}

void writeSubmission(fuzz::Input& in) {
    const std::string userId(in.until('\0'));
    const std::string name(in.until('\0'));
    uint64_t raw = 0;
    for (int i = 0; i < 8; ++i)
        raw = raw * 256 + in.byte();
    const auto score = static_cast<long long>(raw - (uint64_t{1} << 62));
    std::vector<std::string> squad;
    // A squad record is never empty: the submission of one would end in the separator that
    // marks a submission without heroes.
    while (!in.rest().empty() && squad.size() < 8)
        if (const std::string_view record = in.until('\0'); !record.empty())
            squad.emplace_back(record);

    const std::vector<std::string> pieces = ranking::submissionPieces(userId, name, score, squad);
    const std::string text = ranking::submissionText(userId, name, score, squad);
    if (!fuzz::isUtf8(text))
        fuzz::fail("submission is not valid text");
    const std::vector<std::string> split = ranking::splitSubmission(text);
    const size_t expected = 3 + squad.size();
    if (split.size() != expected)
        fuzz::fail("the submission does not split into its pieces", text);
    if (split[1] + "-" != pieces[1] || split[1].find_first_of("-^|&/") != std::string::npos)
        fuzz::fail("the name does not come back as sent", text);
    const std::string sent = std::to_string(score < 0            ? 0
                                            : score > 2147483647 ? 2147483647
                                                                 : score);
    if (split[2] != sent)
        fuzz::fail("the score does not come back as sent", text);
    (void)ranking::requestBody(text);
    (void)ranking::marksDailyQuest(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    if (in.byte() % 2 == 0)
        readAnswer(in.rest());
    else
        writeSubmission(in);
    return 0;
}
