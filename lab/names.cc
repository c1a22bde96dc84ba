// The names the lab's settings and sequences go by, and the sequences of a bank.

#include "lab/lab.h"

namespace tarnel::lab {

const char* loopName(Loop loop) {
    return loop == Loop::open ? "open" : "closed";
}

// The text is all lower case, unlike the enumerator; parseEstimate compares against this exact
// spelling, so the two must change together.
const char* estimateName(Estimate estimate) {
    return estimate == Estimate::demo ? "demo" : "runlevel";
}

// The search names come from searchMethodName, so only the case without a search is spelled here.
const char* vectorsName(Vectors vectors) {
    const std::optional<SearchMethod> method = vectorsSearch(vectors);
    return method ? searchMethodName(*method) : "carried";
}

std::optional<SearchMethod> vectorsSearch(Vectors vectors) {
    switch (vectors) {
        case Vectors::carried:
            return std::nullopt;
        case Vectors::full:
            return SearchMethod::full;
        case Vectors::threeStep:
            return SearchMethod::threeStep;
        case Vectors::diamond:
            return SearchMethod::diamond;
    }
    // Reached only by a value outside the enumerators, which is then treated like carried.
    return std::nullopt;
}

std::optional<Loop> parseLoop(const std::string& text) {
    if (text == "open") return Loop::open;
    if (text == "closed") return Loop::closed;
    return std::nullopt;
}

std::optional<Estimate> parseEstimate(const std::string& text) {
    if (text == "demo") return Estimate::demo;
    if (text == "runlevel") return Estimate::runLevel;
    return std::nullopt;
}

// Compares with the names vectorsName gives, so parsing and printing cannot drift apart. A new
// enumerator must be added to this list, or its name will not parse.
std::optional<Vectors> parseVectors(const std::string& text) {
    for (Vectors v : {Vectors::carried, Vectors::full, Vectors::threeStep, Vectors::diamond})
        if (text == vectorsName(v)) return v;
    return std::nullopt;
}

// The match is exact: "2" is accepted, "02" or a name in another case is not.
std::optional<int> parseSequence(const std::string& text) {
    for (int n = kSyntheticSequence; n <= kQcifSequence; ++n)
        if (text == std::to_string(n) || text == sequenceName(n)) return n;
    return std::nullopt;
}

const char* mapOfName(MapOf of) {
    return of == MapOf::bits ? "bits" : of == MapOf::sad ? "sad" : "error";
}

std::optional<MapOf> parseMapOf(const std::string& text) {
    for (MapOf of : {MapOf::bits, MapOf::sad, MapOf::error})
        if (text == mapOfName(of)) return of;
    return std::nullopt;
}

// Every map comes back as a new vector of int64_t. The two 32-bit maps are widened through the
// iterator-range constructor, which the braces select because iterators are no integers.
std::vector<int64_t> mapValues(const BlockMaps& maps, MapOf of) {
    switch (of) {
        case MapOf::bits:
            return {maps.levelBits.begin(), maps.levelBits.end()};
        case MapOf::sad:
            return {maps.sad.begin(), maps.sad.end()};
        case MapOf::error:
            return maps.squaredError;
    }
    return {};
}

// The result only points at the bank's frames and field, so the bank must outlive it and any run
// made from it.
std::optional<Sequence> bankSequence(FrameBank& bank, int number) {
    Picture* frames = bank.sourceFrames(number);
    if (!frames) return std::nullopt;
    return Sequence{number, frames, bank.motionField(number), number == kQcifSequence};
}

}  // namespace tarnel::lab
