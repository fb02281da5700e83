#pragma once
// What every control model shares: the changed flag (true when made and after every
// load) and the store that marks it only when a value differs.
namespace parts::controls {

class CControlModel {
public:
  virtual ~CControlModel() = default;

  bool IsChanged() const { return m_changed; }
  void SetChanged(bool on) { m_changed = on; }

protected:
  template <class T>
  void Store(T& field, const T& value)
  {
    if (field == value) return;
    field = value;
    m_changed = true;
  }

private:
  bool m_changed = true;
};

}  // namespace parts::controls
