import type { ComponentPropsWithoutRef } from 'react';

/** A form that never navigates: Enter, or its button of `type="submit"`, calls `onSubmit`. */
export function Form({
  onSubmit,
  ...rest
}: Omit<ComponentPropsWithoutRef<'form'>, 'onSubmit'> & { onSubmit: () => unknown }) {
  return (
    <form
      noValidate
      onSubmit={(event) => {
        event.preventDefault();
        onSubmit();
      }}
      {...rest}
    />
  );
}
