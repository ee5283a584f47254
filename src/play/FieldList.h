#pragma once

#include <string_view>
#include <tuple>

#include "play/PlayState.h"

// The members of a kind that make up the play's state, as one list per kind (play/RecordedFields.h): its
// record adds them in the list's order, and a guard test checks that the list names every member the kind
// has, so that a member cannot be added to a kind and stay out of the state hash unnoticed.

// A member added to the state under its name, as it is held.
template <typename Owner, typename Member> struct Field {
    std::string_view name;
    Member Owner::*member;

    void add(PlayState& state, const Owner& owner) const { state.add(name, owner.*member); }
};

// A member added through a conversion that keeps what it is to the play and leaves out how it is held: a
// list by its length, an owning pointer by whether it is set, an enumeration by its number.
template <typename Owner, typename Member, typename Convert> struct FieldAs {
    std::string_view name;
    Member Owner::*member;
    Convert convert;

    void add(PlayState& state, const Owner& owner) const { state.add(name, convert(owner.*member)); }
};

// A member the list does not add: one that is not the play's state (a handle, a picture, a store's
// outcome), or one the kind's record adds by hand. Named so that leaving it out is a choice in the list.
template <typename Owner, typename Member> struct Skipped {
    Member Owner::*member;

    void add(PlayState&, const Owner&) const {}
};

// How each entry's types follow from what it is written with: clang 14 does not yet deduce an aggregate's
// template arguments from its initialisers.
template <typename Owner, typename Member> Field(std::string_view, Member Owner::*) -> Field<Owner, Member>;
template <typename Owner, typename Member, typename Convert>
FieldAs(std::string_view, Member Owner::*, Convert) -> FieldAs<Owner, Member, Convert>;
template <typename Owner, typename Member> Skipped(Member Owner::*) -> Skipped<Owner, Member>;

// Adds the fields of the list to the state in the list's order. Owner may be a kind derived from the
// owners of the fields.
template <typename Owner, typename... Fields>
void addFields(PlayState& state, const Owner& owner, const std::tuple<Fields...>& fields)
{
    std::apply([&](const auto&... field) { (field.add(state, owner), ...); }, fields);
}
