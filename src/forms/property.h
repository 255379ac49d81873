// Properties of forms and controls. Every property keeps the same three rules, kept here once:
//  - reading it loads an unloaded form afresh from its design, as any first use of a form does;
//  - setting it compares first: only a real change stores, and only a real change raises the
//    property's change event, so handlers that set each other's properties come to rest;
//  - unloading (and loading) the form puts every property back to its design default.
// A control or form declares its properties as members, one row each, in a PropertyList.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace forms {

class Form;

// A handler bound to one control and event: no arguments, no result.
using Handler = std::function<void()>;

// A row of a PropertyList: a property, or state that lives and dies with the properties (a
// directory's reading) and goes back to its start when the form loads or unloads.
class PropertyBase {
public:
    PropertyBase(const PropertyBase&) = delete;
    PropertyBase& operator=(const PropertyBase&) = delete;
    virtual void restoreDefault() = 0;

protected:
    PropertyBase() = default;
    ~PropertyBase() = default;
};

// The properties of one control or of the form itself, and the form whose loading they wait on.
class PropertyList {
public:
    explicit PropertyList(Form& form) : form_(form) {}
    PropertyList(const PropertyList&) = delete;
    PropertyList& operator=(const PropertyList&) = delete;

    void add(PropertyBase& p) { members_.push_back(&p); }
    // Every property back to its design default.
    void restoreDefaults() {
        for (PropertyBase* p : members_)
            p->restoreDefault();
    }
    // Loads the form when it is not loaded (nor loading now).
    void load() const;

private:
    Form& form_;
    std::vector<PropertyBase*> members_;
};

template <class T>
class Property final : public PropertyBase {
public:
    // `onChange`, when given, is the handler slot raised after a real change; it may be a member
    // declared after the property.
    Property(PropertyList& list, T designDefault, const Handler* onChange = nullptr)
        : list_(list),
          default_(designDefault),
          value_(std::move(designDefault)),
          change_(onChange) {
        list.add(*this);
    }

    const T& get() const {
        list_.load();
        return value_;
    }
    // The value as it stands, without loading the form: for the toolkit's painting, layout and
    // hit-testing, which only ever see a loaded form.
    const T& stored() const { return value_; }
    const T& designDefault() const { return default_; }

    // Stores `v`; on a real change raises the change event. True when the value changed.
    template <class U>
    bool set(U&& v) {
        return set(std::forward<U>(v), [] {});
    }
    // The same, with `follow` run between storing and raising: what depends on the new value is
    // brought up to date before any handler can look at it.
    template <class U, class Follow>
    bool set(U&& v, Follow&& follow) {
        if (!assign(std::forward<U>(v))) return false;
        follow();
        raiseChange();
        return true;
    }
    // Stores `v` without raising anything; true when the value changed. For a setter that
    // changes several properties and raises their events once all of them are stored.
    template <class U>
    bool assign(U&& v) {
        list_.load();
        if (value_ == v) return false;
        value_ = std::forward<U>(v);
        return true;
    }
    void raiseChange() const {
        if (change_ && *change_) (*change_)();
    }

    void restoreDefault() override { value_ = default_; }
    // Puts `v` without loading the form or raising anything: for a control's resetOwn, where
    // the default is known only when the form loads (the current directory, say).
    void restoreTo(T v) { value_ = std::move(v); }

private:
    PropertyList& list_;
    const T default_;
    T value_;
    const Handler* change_;
};

}  // namespace forms
