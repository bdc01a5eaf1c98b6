#include "kestrix/formats/maps/map_reader.h"

#include <algorithm>
#include <string>

#include "kestrix/formats/maps/binary_map_records.h"

namespace {

// The largest record of any binary format: a Doom sidedef.
constexpr std::size_t kLargestRecord = 30;

// "THINGS: lump lies past the end of the file".
Error PastTheEnd(std::string_view name) {
  return Error{std::string(name) + ": lump lies past the end of the file"};
}

}  // namespace

MapReader::MapReader()
    : block_(new unsigned char[kMapBlockRecords * kLargestRecord]),
      things_(new MapThing[kMapBlockRecords]),
      linedefs_(new MapLinedef[kMapBlockRecords]),
      sidedefs_(new MapSidedef[kMapBlockRecords]),
      vertexes_(new MapVertex[kMapBlockRecords]),
      sectors_(new MapSector[kMapBlockRecords]) {}

Status MapReader::Read(ByteSource& wad, const MapLumpPlaces& places, MapRecordSink& sink,
                       MapWarnings& warnings) {
  const std::uint64_t size = wad.Size();
  if (places.format == LevelFormat::kUdmf) {
    if (!places.textmap) return {};
    if (!LiesWithin(*places.textmap, size)) return PastTheEnd("TEXTMAP");
    return textmap_.Read(wad, *places.textmap, sink, warnings);
  }
  // The lumps in the order they lie in the file, so that reads go forward.
  MapLump order[kMapLumpCount];
  int present = 0;
  for (int i = 0; i < kMapLumpCount; ++i) {
    const std::optional<LumpPlace>& place = places.lumps[i];
    if (!place) continue;
    if (!LiesWithin(*place, size)) return PastTheEnd(MapLumpName(static_cast<MapLump>(i)));
    order[present++] = static_cast<MapLump>(i);
  }
  std::stable_sort(order, order + present, [&](MapLump a, MapLump b) {
    return places.lumps[static_cast<int>(a)]->offset < places.lumps[static_cast<int>(b)]->offset;
  });
  for (int i = 0; i < present; ++i) {
    const MapLump lump = order[i];
    Status read =
        ReadLump(wad, places.format, lump, *places.lumps[static_cast<int>(lump)], sink, warnings);
    if (!read) return read;
  }
  return {};
}

Status MapReader::ReadLump(ByteSource& wad, LevelFormat format, MapLump lump,
                           const LumpPlace& place, MapRecordSink& sink, MapWarnings& warnings) {
  const std::size_t recordSize = MapRecordSize(format, lump);
  const std::uint64_t records = place.size / recordSize;
  const std::uint64_t past = place.size % recordSize;
  if (past != 0) {
    warnings.Add(std::string(MapLumpName(lump)) + ": " + std::to_string(past) +
                 (past == 1 ? " byte" : " bytes") + " past the last whole record");
  }
  if (records == 0) return {};
  if (Status seek = wad.Seek(place.offset); !seek) return seek;
  std::uint64_t done = 0;
  while (done < records) {
    const auto count =
        static_cast<std::size_t>(std::min<std::uint64_t>(kMapBlockRecords, records - done));
    const std::size_t want = count * recordSize;
    std::size_t have = 0;
    while (have < want) {
      Result<std::size_t> got = wad.Read(block_.get() + have, want - have);
      if (!got) return got.error();
      if (*got == 0) {
        return Error{std::string(MapLumpName(lump)) + ": the file ends inside the lump"};
      }
      have += *got;
    }
    switch (lump) {
      case MapLump::kThings:
        DecodeThings(format, block_.get(), count, things_.get());
        sink.TakeThings({things_.get(), count}, done);
        break;
      case MapLump::kLinedefs:
        DecodeLinedefs(format, block_.get(), count, linedefs_.get());
        sink.TakeLinedefs({linedefs_.get(), count}, done);
        break;
      case MapLump::kSidedefs:
        DecodeSidedefs(format, block_.get(), count, sidedefs_.get());
        sink.TakeSidedefs({sidedefs_.get(), count}, done);
        break;
      case MapLump::kVertexes:
        DecodeVertexes(format, block_.get(), count, vertexes_.get());
        sink.TakeVertexes({vertexes_.get(), count}, done);
        break;
      case MapLump::kSectors:
        DecodeSectors(format, block_.get(), count, sectors_.get());
        sink.TakeSectors({sectors_.get(), count}, done);
        break;
    }
    done += count;
  }
  return {};
}
