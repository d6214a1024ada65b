/*
 * Keeps the ownership tree of components and the links that warn one component of another's end.
 * An owner lists its components, hears of each insertion and removal through Notification, and
 * deletes those still listed when it is destroyed. FreeNotification links two components both
 * ways, whichever owner they have, so the first to go tells the other. Loading enters through
 * ReadState, which hands the component to the reader, and Loaded clears the loading state.
 */
#include "platform/ui/TComponent.h"

#include "host/base/Utf.h"
#include "platform/ui/StoredLayout.h"

#include <algorithm>

namespace platform {

TComponent::TComponent(TComponent* owner)
{
    if (owner)
        owner->InsertComponent(this);
}

TComponent::~TComponent()
{
    m_state |= compstate::Destroying;
    // Moving the list out keeps the loop valid if a notified component calls
    // RemoveFreeNotification on this one.
    std::vector<TComponent*> notified = std::move(m_notified);
    for (TComponent* other : notified) {
        other->m_notified.erase(std::remove(other->m_notified.begin(), other->m_notified.end(), this),
                                other->m_notified.end());
        other->Notification(this, TOperation::Remove);
    }
    DestroyComponents();
    // The owner is already null when DestroyComponents deletes this component, so the owner's list
    // is not searched again.
    if (m_owner)
        m_owner->RemoveComponent(this);
}

const char* TComponent::ClassName() const
{
    return "TComponent";
}

TComponent* TComponent::FindComponent(std::string_view name) const
{
    // Without this test an empty name would match the first unnamed component.
    if (name.empty())
        return nullptr;
    for (TComponent* c : m_components)
        if (host::EqualIgnoringAsciiCase(c->m_name, name))
            return c;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* component)
{
    if (component->m_owner)
        component->m_owner->RemoveComponent(component);
    component->m_owner = this;
    m_components.push_back(component);
    Notification(component, TOperation::Insert);
}

void TComponent::RemoveComponent(TComponent* component)
{
    auto it = std::find(m_components.begin(), m_components.end(), component);
    if (it == m_components.end())
        return;
    Notification(component, TOperation::Remove);
    // Searched afresh because Notification may have changed the list and invalidated the iterator.
    m_components.erase(std::find(m_components.begin(), m_components.end(), component));
    component->m_owner = nullptr;
}

void TComponent::DestroyComponents()
{
    // Owned components are freed here and nowhere else: the owner is their registry.
    while (!m_components.empty()) {
        // Newest goes first: A, B, C are deleted as C, B, A. Each is unlinked before its delete,
        // and the loop rereads the list, so changes made by a notification or destructor are
        // respected.
        TComponent* last = m_components.back();
        m_components.pop_back();
        last->m_owner = nullptr;
        Notification(last, TOperation::Remove);
        delete last;
    }
}

void TComponent::FreeNotification(TComponent* other)
{
    if (!other || other == this)
        return;
    if (std::find(m_notified.begin(), m_notified.end(), other) == m_notified.end())
        m_notified.push_back(other);
    // Each side is checked for duplicates separately, so repeated calls leave one entry per side.
    if (std::find(other->m_notified.begin(), other->m_notified.end(), this) == other->m_notified.end())
        other->m_notified.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* other)
{
    if (!other)
        return;
    m_notified.erase(std::remove(m_notified.begin(), m_notified.end(), other), m_notified.end());
    other->m_notified.erase(std::remove(other->m_notified.begin(), other->m_notified.end(), this),
                            other->m_notified.end());
}

void TComponent::Notification(TComponent*, TOperation) {}

void TComponent::ReadState(TLayoutReader& reader)
{
    reader.ReadProperties(this);
}

void TComponent::Loaded()
{
    SetComponentState(compstate::Loading, false);
}

bool TComponent::BindEvent(TComponent*, std::string_view, std::string_view)
{
    return false;
}

static const TPublishedProperty<TComponent> ComponentProperties[] = {
    {"Name", SetStringProperty<TComponent, &TComponent::SetName>},
};

bool TComponent::SetProperty(std::string_view name, const TLayoutValue& value)
{
    // A lookup that yields no result counts as false, the property not having been set.
    return SetPublishedProperty<TComponent>(ComponentProperties, *this, name, value).value_or(false);
}

} // namespace platform
