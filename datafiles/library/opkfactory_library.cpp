/*
 * Forwards each call to the factory that the bound source returns at that moment, so a factory
 * replaced by its owner is picked up without a new bind. Calls on a set go from source to factory
 * to GetFile(id). The collect calls give a count, and GetCollectedName then reads the results by
 * index.
 */
#include "datafiles/library/opkfactory_library.h"

#include <utility>

#include "datafiles/opkfactory/opkfactory.h"
#include "foundation/common/string_wrapper.h"

namespace opkfactory::library {

namespace {

// A local static is built on first use, so binding works even during static initialisation.
FactorySource& BoundFactorySource()
{
  static FactorySource source;
  return source;
}

// Two cases give null: no source bound, or a source that answers null.
IOPKFactory* Factory() { return BoundFactorySource() ? BoundFactorySource()() : nullptr; }

IOPKFile* Set(int id)
{
  IOPKFactory* factory = Factory();
  return factory ? factory->GetFile(id) : nullptr;
}

template <class F>
std::string NameOf(int id, F&& get)
{
  common::CStringWrapper out;
  // Without a set, get isn't called and out stays empty, so the name is "".
  if (IOPKFile* file = Set(id)) get(file, &out);
  return out.Str();
}

}  // namespace

void BindFactorySource(FactorySource source) { BoundFactorySource() = std::move(source); }

bool Exists(const std::string& name)
{
  IOPKFactory* factory = Factory();
  return factory && factory->Exists(name.c_str());
}

bool Open(int id, const std::string& name)
{
  IOPKFactory* factory = Factory();
  return factory && factory->Open(id, name.c_str());
}

int GetCount(int id)
{
  IOPKFile* file = Set(id);
  return file ? file->GetCount() : 0;
}

std::string GetName(int id, int index)
{
  return NameOf(id, [index](IOPKFile* f, IString* out) { f->GetName(out, index); });
}

int CollectContaining(int id, const std::string& text)
{
  IOPKFile* file = Set(id);
  return file ? file->CollectContaining(text.c_str()) : 0;
}

int CollectPrefix(int id, const std::string& text)
{
  IOPKFile* file = Set(id);
  return file ? file->CollectPrefix(text.c_str()) : 0;
}

int CollectSuffix(int id, const std::string& text)
{
  IOPKFile* file = Set(id);
  return file ? file->CollectSuffix(text.c_str()) : 0;
}

int GetCollectedCount(int id)
{
  IOPKFile* file = Set(id);
  return file ? file->GetCollectedCount() : 0;
}

std::string GetCollectedName(int id, int index)
{
  return NameOf(id, [index](IOPKFile* f, IString* out) { f->GetCollectedName(out, index); });
}

}  // namespace opkfactory::library
