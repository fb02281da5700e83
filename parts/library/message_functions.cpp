// Functions 58-70: the program reads scene A's message queue one message at a time (always
// the first, oldest one) and sets the user value that messages carry from their sender.
// An argument is read as its type code (65: 1 int, 2 float, 3 bool, 4 string) and then the
// value of that type (66-69), so click coordinates come from 66.
#include "parts/library/library_bodies.h"

namespace parts::library {

namespace {

core::CGUIMessageList& Queue(const CLibraryCall& c) { return c.Messages(); }

void ClearMessage(CLibraryCall& c)
{
  c.Engine().GetSceneB().GetMessages().Clear();
  Queue(c).Clear();
}

void PopMessage(CLibraryCall& c) { Queue(c).PopFirst(); }
void GetMessageSender(CLibraryCall& c) { c.ReturnInt(Queue(c).GetFirstSender()); }
void GetMessageSenderValue(CLibraryCall& c) { c.ReturnInt(Queue(c).GetFirstUserValue()); }
void GetPartsValue(CLibraryCall& c) { c.ReturnInt(c.Model().Data().userValue); }
void GetMessageType(CLibraryCall& c) { c.ReturnInt(Queue(c).GetFirstType()); }
void NumofMessageArg(CLibraryCall& c) { c.ReturnInt(Queue(c).GetFirstArgCount()); }
void GetMessageArgType(CLibraryCall& c) { c.ReturnInt(Queue(c).GetFirstArgType(c.Int(0))); }
void GetMessageArgInt(CLibraryCall& c) { c.ReturnInt(Queue(c).GetFirstArgInt(c.Int(0))); }
void GetMessageArgFloat(CLibraryCall& c) { c.ReturnFloat(Queue(c).GetFirstArgFloat(c.Int(0))); }
void GetMessageArgBool(CLibraryCall& c) { c.ReturnBool(Queue(c).GetFirstArgBool(c.Int(0))); }
void GetMessageArgString(CLibraryCall& c) { c.ReturnText(Queue(c).GetFirstArgString(c.Int(0))); }
void SetPartsValue(CLibraryCall& c) { c.Model().SetUserValue(c.Int(1)); }

constexpr BodyRow kMessageBodies[] = {
    {58, &ClearMessage},     {59, &PopMessage},         {60, &GetMessageSender},  {61, &GetMessageSenderValue},
    {62, &GetPartsValue},    {63, &GetMessageType},     {64, &NumofMessageArg},   {65, &GetMessageArgType},
    {66, &GetMessageArgInt}, {67, &GetMessageArgFloat}, {68, &GetMessageArgBool}, {69, &GetMessageArgString},
    {70, &SetPartsValue},
};

}  // namespace

std::span<const BodyRow> MessageBodies() { return kMessageBodies; }

}  // namespace parts::library
