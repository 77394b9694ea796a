// The commands that the front end can call. A body is a plain function or a member function, and
// its signature says where each parameter comes from:
//
//   - the object of a member function, or a reference to a service: what was given to `provide`;
//   - `const Caller&`: the calling window;
//   - anything else: the next key of the argument object, decoded as base/record.h describes.
//     A std::optional also accepts null and an absent key.
//
// The result is encoded as the answer; void answers null.
#pragma once

#include <functional>
#include <map>
#include <typeindex>

#include "base/record.h"

namespace zelvik::webshell {

struct Caller {
  std::string window;
};

struct Command {
  /// Whether the body runs on a worker. One that does not holds up every window, so it must be short.
  bool asynchronous = false;
  bool ordered = false;
  bool reports_causes = false;
  std::function<OrderedJson(const OrderedJson& arguments, const Caller&)> body;

  /// A failure is then answered with its whole chain of causes instead of its outermost text.
  void with_causes() { reports_causes = true; }
  /// Calls of an asynchronous command then run one at a time, in the order in which they were made.
  void in_order() { ordered = true; }
};

namespace detail {

template <class P>
inline constexpr bool is_service = std::is_lvalue_reference_v<P> &&
                                   (!std::is_const_v<std::remove_reference_t<P>> ||
                                    !std::is_copy_constructible_v<std::remove_cvref_t<P>>);

template <class P>
inline constexpr bool is_argument = !is_service<P> && !std::is_same_v<P, const Caller&>;

/// Where one parameter comes from.
struct Source {
  void* service = nullptr;
  std::string_view key;
};

/// Hands the value under `key` to `read`, and words any failure as an argument error.
void read_argument(std::string_view command, const OrderedJson& arguments, std::string_view key,
                   bool optional, const std::function<void(const OrderedJson&)>& read);

template <class P>
decltype(auto) fetch(Source source, std::string_view command, const OrderedJson& arguments,
                     const Caller& caller) {
  using Value = std::remove_cvref_t<P>;
  if constexpr (is_service<P>) {
    return *static_cast<Value*>(source.service);
  } else if constexpr (!is_argument<P>) {
    return caller;
  } else {
    using Stored = std::conditional_t<std::is_same_v<Value, std::string_view>, std::string, Value>;
    Stored value{};
    read_argument(command, arguments, source.key, zelvik::detail::is_a<Value, std::optional>,
                  [&](const OrderedJson& json) { value = decode<Stored>(json); });
    return value;
  }
}

/// A function that answers the next item at each call.
auto one_by_one(const auto& items) {
  return [item = items.begin()]() mutable { return *item++; };
}

template <class... P>
struct Parameters {};
template <class R, class... P>
Parameters<P...> parameters_of(R (*)(P...));
template <class R, class C, class... P>
Parameters<C&, P...> parameters_of(R (C::*)(P...));
template <class R, class C, class... P>
Parameters<C&, P...> parameters_of(R (C::*)(P...) const);

}  // namespace detail

/// Filled before the first window loads and only read from then on. Names and keys are literals.
class CommandTable {
 public:
  /// Offers a service, which must outlive the table, to the commands added after this.
  template <class Service>
  void provide(Service& service) {
    services_[typeid(Service)] = &service;
  }

  template <class Body, class... Keys>
  Command& sync(std::string_view name, Body body, Keys... keys) {
    return add(name, false, bind(name, body, decltype(detail::parameters_of(body)){}, keys...));
  }

  template <class Body, class... Keys>
  Command& async(std::string_view name, Body body, Keys... keys) {
    return add(name, true, bind(name, body, decltype(detail::parameters_of(body)){}, keys...));
  }

  const Command* find(std::string_view name) const;

 private:
  template <class Body, class... P, class... Keys>
  decltype(Command::body) bind(std::string_view name, Body body, detail::Parameters<P...>,
                               Keys... keys) const {
    static_assert((detail::is_argument<P> + ... + 0) == sizeof...(Keys), "name one key for each argument");
    const std::array<std::string_view, sizeof...(Keys)> names{keys...};
    [[maybe_unused]] auto next_key = detail::one_by_one(names);
    const std::array<detail::Source, sizeof...(P)> sources{
        detail::Source{detail::is_service<P> ? service(typeid(P)) : nullptr,
                       detail::is_argument<P> ? next_key() : std::string_view{}}...};

    return [=]([[maybe_unused]] const OrderedJson& arguments, [[maybe_unused]] const Caller& caller) {
      [[maybe_unused]] auto next_source = detail::one_by_one(sources);
      // Braces fetch from left to right, so an error names the first bad key.
      std::tuple<decltype(detail::fetch<P>({}, name, arguments, caller))...> values{
          detail::fetch<P>(next_source(), name, arguments, caller)...};
      if constexpr (std::is_void_v<std::invoke_result_t<Body, P...>>) {
        std::apply(body, std::move(values));
        return OrderedJson();
      } else {
        return encode(std::apply(body, std::move(values)));
      }
    };
  }

  Command& add(std::string_view name, bool asynchronous, decltype(Command::body) body);
  void* service(const std::type_info& type) const;

  std::map<std::type_index, void*> services_;
  std::map<std::string_view, Command> commands_;
};

}  // namespace zelvik::webshell
