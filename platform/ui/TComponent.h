#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class TLayoutReader;
struct TLayoutValue;

/// Component-state flags.
namespace compstate {
constexpr uint8_t Loading = 1, Reading = 2, Destroying = 4;
}

enum class TOperation : uint8_t { Insert, Remove };

/// The base of every component: an owner that frees what it owns (last first), a name, state flags,
/// free notifications, and the published properties that a stored layout sets by name.
class TComponent {
public:
    explicit TComponent(TComponent* owner);
    virtual ~TComponent();
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    /// The class name the stored layouts and window classes use.
    virtual const char* ClassName() const;

    TComponent* Owner() const { return m_owner; }
    const std::string& Name() const { return m_name; }
    void SetName(std::string_view name) { m_name = std::string(name); }
    size_t ComponentCount() const { return m_components.size(); }
    TComponent* Component(size_t index) const { return m_components[index]; }
    /// An owned component by name (ASCII case ignored), or null.
    TComponent* FindComponent(std::string_view name) const;
    /// Moves an owned component into another owner.
    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);
    /// Frees every owned component, last first.
    void DestroyComponents();

    uint8_t ComponentState() const { return m_state; }
    bool IsLoading() const { return (m_state & compstate::Loading) != 0; }
    bool IsReading() const { return (m_state & compstate::Reading) != 0; }
    bool IsDestroying() const { return (m_state & compstate::Destroying) != 0; }
    void SetComponentState(uint8_t flags, bool on)
    {
        m_state = on ? uint8_t(m_state | flags) : uint8_t(m_state & ~flags);
    }

    /// Asks to be told (Notification with Remove) when `other` is freed.
    void FreeNotification(TComponent* other);
    void RemoveFreeNotification(TComponent* other);
    virtual void Notification(TComponent* component, TOperation operation);

    /// Reading a stored layout: the reader sets the published properties and creates the children.
    virtual void ReadState(TLayoutReader& reader);
    /// Runs once the whole layout has been read.
    virtual void Loaded();
    /// Sets a published property by name; false when the class has no such property or the value does
    /// not fit it.
    virtual bool SetProperty(std::string_view name, const TLayoutValue& value);
    /// Binds an event property of `target` ("OnClick") to a handler of this component by the handler's
    /// name; the root of a stored layout answers for its children. False when it has no such handler.
    virtual bool BindEvent(TComponent* target, std::string_view event, std::string_view handler);
    virtual bool HasParent() const { return false; }
    virtual TComponent* GetParentComponent() const { return nullptr; }
    virtual void SetParentComponent(TComponent*) {}

private:
    TComponent* m_owner = nullptr;
    std::string m_name;
    std::vector<TComponent*> m_components;
    std::vector<TComponent*> m_notified; ///< components told when this one goes
    uint8_t m_state = 0;
};

} // namespace platform
