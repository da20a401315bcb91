/*
 * Fills a KeywordIds with one dictionary lookup per keyword, so BuildDictionaries must have run on
 * `dict` first.
 */
#include "dictionary/keyword_ids.h"

namespace zol {

KeywordIds ResolveKeywordIds(const Dictionaries& dict) {
  // The fields start without values, so a keyword added to the struct needs its own line below.
  KeywordIds ids;
  // The literals must be upper case: "BEGIN" gives 11, while "Begin" would give 0, the number of
  // every non-standard word.
  ids.Begin = LookupStandard(dict, "BEGIN");
  ids.Case = LookupStandard(dict, "CASE");
  ids.Const = LookupStandard(dict, "CONST");
  ids.Do = LookupStandard(dict, "DO");
  ids.End = LookupStandard(dict, "END");
  ids.For = LookupStandard(dict, "FOR");
  ids.Function = LookupStandard(dict, "FUNCTION");
  ids.If = LookupStandard(dict, "IF");
  ids.Then = LookupStandard(dict, "THEN");
  ids.Else = LookupStandard(dict, "ELSE");
  ids.Label = LookupStandard(dict, "LABEL");
  ids.Of = LookupStandard(dict, "OF");
  ids.Procedure = LookupStandard(dict, "PROCEDURE");
  ids.Program = LookupStandard(dict, "PROGRAM");
  ids.Record = LookupStandard(dict, "RECORD");
  ids.Repeat = LookupStandard(dict, "REPEAT");
  ids.Type = LookupStandard(dict, "TYPE");
  ids.Until = LookupStandard(dict, "UNTIL");
  ids.Var = LookupStandard(dict, "VAR");
  ids.While = LookupStandard(dict, "WHILE");
  ids.With = LookupStandard(dict, "WITH");
  return ids;
}

}  // namespace zol
