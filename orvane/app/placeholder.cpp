// order-entry shell
